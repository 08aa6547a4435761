#pragma once

#include "ProgramIdentity.h"
#include "platform/MessageBoxes.h"

#include <QList>
#include <functional>
#include <gtest/gtest.h>

// Message boxes for tests: records every box and answers from a script
// (first queued answer first; Ok, or Yes for yes/no boxes, when the queue is empty).
class ScriptedMessageBoxes final : public MessageBoxes {
public:
    struct Shown {
        QString text;
        Icon icon;
        Buttons buttons;
        QString title;
    };

    Answer show(const QString& text, Icon icon, Buttons buttons, const QString& title) override {
        m_shown.append({text, icon, buttons, title});
        if (m_onShow)
            m_onShow(m_shown.last());
        if (!m_answers.isEmpty())
            return m_answers.takeFirst();
        return buttons == Buttons::YesNo || buttons == Buttons::YesNoCancel ? Answer::Yes
                                                                            : Answer::Ok;
    }

    void queueAnswer(Answer answer) { m_answers.append(answer); }
    // Runs while the box is "open", e.g. to check the state a modal box sees.
    void onShow(std::function<void(const Shown&)> callback) { m_onShow = std::move(callback); }

    const QList<Shown>& shown() const { return m_shown; }

    // Exactly one box was shown: this text and icon, an OK button and the
    // program's title, as every box of the program has.
    ::testing::AssertionResult showedOne(const QString& text, Icon icon = Icon::Stop) const {
        if (m_shown.size() != 1)
            return ::testing::AssertionFailure() << m_shown.size() << " boxes shown";
        const Shown& box = m_shown.first();
        if (box.text != text)
            return ::testing::AssertionFailure() << "text \"" << box.text.toStdString() << '"';
        if (box.icon != icon)
            return ::testing::AssertionFailure() << "icon " << int(box.icon);
        if (box.buttons != Buttons::Ok)
            return ::testing::AssertionFailure() << "buttons " << int(box.buttons);
        if (box.title != ProgramIdentity::Title)
            return ::testing::AssertionFailure() << "title \"" << box.title.toStdString() << '"';
        return ::testing::AssertionSuccess();
    }
    int count() const { return int(m_shown.size()); }
    void clear() { m_shown.clear(); }

private:
    QList<Shown> m_shown;
    QList<Answer> m_answers;
    std::function<void(const Shown&)> m_onShow;
};
