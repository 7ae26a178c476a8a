/*
 * Registers scene factories in a named storyboard, then checks what comes back for known, mistyped
 * and unknown identifiers. The console is captured before the first lookup, because the closing
 * check compares everything printed during the run.
 */
#include "UiFixture.h"
#include "platform/ui/Storyboard.h"

namespace duet::test {
namespace {

class Chooser : public ViewController {};

TEST(Storyboard, MakesScreensByIdentifierAndReportsUnknownOnes) {
    ConsoleCapture console;
    Storyboard& board = Storyboard::named("StoryboardTest");
    board.registerScene("Chooser", [] { return std::make_shared<Chooser>(); });
    board.registerScene("Plain", [] { return std::make_shared<ViewController>(); });
    board.setInitialIdentifier("Chooser");

    EXPECT_EQ(&Storyboard::named("StoryboardTest"), &board);
    EXPECT_EQ(board.identifiers(), (std::vector<std::string>{"Chooser", "Plain"}));
    EXPECT_NE(board.instantiate<Chooser>("Chooser"), nullptr);
    EXPECT_NE(board.instantiateViewController("Chooser"),
              board.instantiateViewController("Chooser"))
        << "each request makes a new screen";
    EXPECT_NE(std::dynamic_pointer_cast<Chooser>(board.instantiateInitialViewController()),
              nullptr);
    // The factory does run here, but its plain ViewController is not a Chooser, so the typed
    // lookup gives null. The exact console comparison below shows that this mismatch prints
    // nothing, unlike a missing identifier.
    EXPECT_EQ(board.instantiate<Chooser>("Plain"), nullptr) << "a screen of another class";
    EXPECT_EQ(board.instantiateViewController("Missing"), nullptr);
    EXPECT_EQ(console.lines(),
              (std::vector<std::string>{"Storyboard (StoryboardTest) doesn't contain a view "
                                        "controller with identifier 'Missing'"}));
}

} // namespace
} // namespace duet::test
