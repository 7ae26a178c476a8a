#pragma once

#include "platform/ui/UndoHistory.h"

#include <functional>
#include <gtest/gtest.h>
#include <vector>

namespace duet::test {

// One change a person makes on a screen, by name.
struct NamedStep {
    const char* name;
    std::function<void()> change;
};

// Each step, made in turn, changes what `shown` reports and adds one step to the history;
// undone, the screen shows what it showed before, and redone, what it showed after. `wait`
// lets what the screen does after a change or an undo finish (animations, renders).
template <class Shown>
void expectEachStepUndoesAndRedoes(UndoHistory& history, const std::vector<NamedStep>& steps,
                                   const std::function<Shown()>& shown,
                                   const std::function<void()>& wait = {}) {
    auto settled = [&] {
        if (wait) wait();
        return shown();
    };
    for (const NamedStep& step : steps) {
        SCOPED_TRACE(step.name);
        const Shown before = settled();
        const int count = history.count();
        step.change();
        const Shown after = settled();
        ASSERT_NE(after, before) << "the step changes what the screen shows";
        EXPECT_EQ(history.count(), count + 1) << "one step";
        history.undo();
        EXPECT_EQ(settled(), before);
        history.redo();
        EXPECT_EQ(settled(), after);
    }
}

} // namespace duet::test
