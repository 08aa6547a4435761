/*
 * Checks how a procedure is tied to a window: SetWindowProc swaps it and returns the old one,
 * SendMessage runs the current one and CallWindowProc runs the one it is given. The tests tell
 * procedures apart by their results, 0 being the answer of the default procedure.
 */
#include "tests/support/QtPrinters.h"

#include "platform/tray/WindowProcedure.h"

#include <QWidget>
#include <gtest/gtest.h>

namespace {

using namespace WindowProcedure;

// The list belongs to the caller and must outlive the procedure, which keeps only the pointer.
WindowProc answering(qintptr result, QList<int>* seen = nullptr) {
    return [result, seen](QWidget*, int uMsg, qintptr, qintptr) {
        if (seen)
            seen->append(uMsg);
        return result;
    };
}

TEST(WindowProcedureTest, AWindowStartsWithTheDefaultProcedure) {
    QWidget window;
    EXPECT_EQ(SendMessage(&window, 1025, 125, 515), 0);
    const WindowProc previous = SetWindowProc(&window, answering(7));
    // Even a new window hands back a callable procedure, so a hook can pass messages on without
    // testing for an empty one.
    ASSERT_TRUE(previous);
    EXPECT_EQ(CallWindowProc(previous, &window, 1025, 125, 515), 0);
    EXPECT_EQ(SendMessage(&window, 1025, 125, 515), 7);
}

TEST(WindowProcedureTest, ReplacingReturnsTheProcedureItReplacedSoItCanBePutBack) {
    QWidget window;
    QList<int> first;
    QList<int> second;
    SetWindowProc(&window, answering(1, &first));
    const WindowProc replaced = SetWindowProc(&window, answering(2, &second));
    EXPECT_EQ(SendMessage(&window, 10, 0, 0), 2);
    // Calls the replaced procedure directly, so 11 lands in the first list although the second
    // procedure is installed.
    EXPECT_EQ(CallWindowProc(replaced, &window, 11, 0, 0), 1);
    SetWindowProc(&window, replaced);
    EXPECT_EQ(SendMessage(&window, 12, 0, 0), 1);
    EXPECT_EQ(first, (QList<int>{11, 12}));
    EXPECT_EQ(second, QList<int>{10});
}

TEST(WindowProcedureTest, EachWindowHasItsOwnProcedure) {
    QWidget one;
    QWidget two;
    SetWindowProc(&one, answering(1));
    EXPECT_EQ(SendMessage(&one, 5, 0, 0), 1);
    EXPECT_EQ(SendMessage(&two, 5, 0, 0), 0);
}

TEST(WindowProcedureTest, AMissingWindowOrProcedureChangesNothing) {
    QWidget window;
    SetWindowProc(&window, answering(3));
    EXPECT_FALSE(SetWindowProc(nullptr, answering(4)));
    EXPECT_FALSE(SetWindowProc(&window, WindowProc{}));
    EXPECT_EQ(SendMessage(&window, 5, 0, 0), 3);
    EXPECT_EQ(SendMessage(nullptr, 5, 0, 0), 0);
    EXPECT_EQ(CallWindowProc(WindowProc{}, &window, 5, 0, 0), 0);
}

// A hook that takes itself out while it handles a message keeps running to
// its end.
TEST(WindowProcedureTest, AProcedureMayReplaceItselfWhileItRuns) {
    QWidget window;
    // The procedure needs a value that SetWindowProc returns only after taking it, so both share a
    // pointer that is filled before the first message.
    auto previous = std::make_shared<WindowProc>();
    *previous = SetWindowProc(&window,
                              [previous, marker = std::make_shared<int>(42)](
                                  QWidget* hWnd, int, qintptr, qintptr) -> qintptr {
                                  // This drops the window's hold on the running procedure. Unless
                                  // the sender keeps a copy for the call, `marker` is freed before
                                  // the next line reads it.
                                  SetWindowProc(hWnd, *previous);
                                  return *marker; // still alive after its own replacement
                              });
    EXPECT_EQ(SendMessage(&window, 1, 0, 0), 42);
    EXPECT_EQ(SendMessage(&window, 1, 0, 0), 0);
}

TEST(WindowProcedureTest, TheProcedureGoesWithItsWindow) {
    auto destroyed = std::make_shared<bool>(false);
    struct Flag {
        std::shared_ptr<bool> flag;
        ~Flag() {
            if (flag)
                *flag = true;
        }
    };
    auto* window = new QWidget;
    auto flag = std::make_shared<Flag>();
    flag->flag = destroyed;
    SetWindowProc(window, [flag](QWidget*, int, qintptr, qintptr) { return qintptr(1); });
    // Now only the procedure's capture keeps the Flag alive, so `destroyed` turns true exactly
    // when the procedure is freed.
    flag.reset();
    EXPECT_FALSE(*destroyed);
    delete window;
    EXPECT_TRUE(*destroyed);
}

} // namespace
