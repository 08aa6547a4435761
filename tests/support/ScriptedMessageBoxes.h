#pragma once

#include "platform/MessageBoxes.h"

#include <QList>
#include <functional>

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
    int count() const { return int(m_shown.size()); }
    void clear() { m_shown.clear(); }

private:
    QList<Shown> m_shown;
    QList<Answer> m_answers;
    std::function<void(const Shown&)> m_onShow;
};
