/*
 * Tests that a component, when destroyed, calls every registered client's handler with itself, in
 * registration order. A repeated registration replaces the earlier handler, and a removed client
 * is skipped. A throwing handler does not stop the rest, and a handler may unregister a client
 * that has not yet been told. Assign between unrelated persistent classes throws EConvertError
 * naming both classes.
 */
#include "common/Framework.h"

#include <gtest/gtest.h>

#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

namespace {

class TPart : public TComponent {
public:
    // This class name is the one quoted in the refusal checked at the end.
    const char* ClassName() const override { return "TPart"; }
};

class TOther : public TPersistent {
public:
    const char* ClassName() const override { return "TOther"; }
};

// Gives each client a distinct object address to register under.
struct TClient : TObject {};

TEST(Component, EachClientIsToldOnceThoughItAskedTwiceOrAnotherFailed) {
    TClient twice, removed, thrower, last;
    std::vector<std::string> told;
    {
        TPart part;
        part.Name = "ComPort1";
        part.FreeNotification(&twice, [&](TComponent* c) { told.push_back("first ask " + c->Name); });
        // Re-registering the same client replaces its handler, so "first ask" never appears.
        part.FreeNotification(&twice, [&](TComponent* c) { told.push_back("twice " + c->Name); });
        part.FreeNotification(&removed, [&](TComponent*) { told.push_back("removed"); });
        part.RemoveFreeNotification(&removed);
        // A client whose handler fails does not keep the others from hearing.
        part.FreeNotification(&thrower, [&](TComponent*) {
            told.push_back("thrower");
            throw std::runtime_error("gone wrong");
        });
        part.FreeNotification(&last, [&](TComponent*) { told.push_back("last"); });
    }
    EXPECT_EQ(told, (std::vector<std::string>{"twice ComPort1", "thrower", "last"}));
}

TEST(Component, AClientToldMayUnregisterAnotherThatIsThenNotTold) {
    auto part = std::make_unique<TPart>();
    TClient first, second;
    std::vector<std::string> told;
    part->FreeNotification(&first, [&](TComponent* c) {
        told.push_back("first");
        c->RemoveFreeNotification(&second);
    });
    part->FreeNotification(&second, [&](TComponent*) { told.push_back("second"); });
    // Destroying the part here runs first's handler, which removes second before its turn.
    part.reset();
    EXPECT_EQ(told, std::vector<std::string>{"first"});
}

TEST(Persistent, AssigningBetweenClassesThatDoNotKnowEachOtherIsRefused) {
    TPart part;
    TOther other;
    try {
        part.Assign(other);
        FAIL() << "no error";
    } catch (const EConvertError& e) {
        EXPECT_STREQ(e.what(), "Cannot assign a TOther to a TPart");
    }
}

}  // namespace
