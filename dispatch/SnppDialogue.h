#pragma once

#include "dispatch/ChannelSender.h"
#include "dispatch/ClockedWait.h"

#include <QByteArray>
#include <QList>
#include <QString>
#include <memory>

class QTcpSocket;
struct DeliverySettings;

// A page through the carrier's SNPP server (RFC 1861, level 1), a line
// protocol over TCP: the server greets with 220; "PAGE <pager ID>",
// "MESS <text>" and "SEND" are each answered 250 when taken, a code of the
// 400s or 500s with the server's reason when not; "QUIT" ends the session
// (221). Each reply is waited for before the next command, at most the
// time-out set; a connection dropped or a reply that does not come fails
// the page naming the step. The exchange runs on the event loop (the
// window repaints, a second page is refused as Busy). The server's reply
// codes are kept in the page's record as they came.
class SnppDialogue final : public ChannelSender {
public:
    SnppDialogue(const SettingsState& settings, const Clock& clock, MessageBoxes& boxes,
                 MousePointer& pointer);
    ~SnppDialogue() override;

    // The longest reply line taken from a server.
    static constexpr qsizetype LongestReply = 4096;
    // Seconds the answer to QUIT is waited for at most: the page is over by then.
    static constexpr int QuitTimeout = 5;

    DeliveryChannel channel() const override { return DeliveryChannel::Snpp; }
    void abort() override;

    // The command lines a page sends when every reply is the expected one,
    // each with its CR LF.
    static QList<QByteArray> plannedLines(const DeliverySettings& settings, const QString& message);
    // "host:444", "[::1]:444".
    static QString shownAddress(const QString& host, int port);

protected:
    QString settingsProblem(const QString& message) const override;
    QString prepare() override;
    void deliver(const QString& message, const PageRequest& request) override;
    void release() override;

private:
    struct Reply {
        int code = 0;
        QString line; // the reply as the server wrote it, without its line end
    };

    void connectToServer();
    // Sends the command (its step named as `step`, "PAGE") and gives the
    // server's reply; throws PageFailure when none comes within `timeout` seconds.
    Reply exchange(const QByteArray& command, const QString& step, int timeout);
    // The next reply; throws PageFailure when none comes, naming what was
    // waited for ("greeting", "answer to PAGE").
    Reply awaitReply(const QString& what, int timeout);
    void quit();

    ClockedWait m_wait;
    QString m_address;                    // the server, as records name it
    std::unique_ptr<QTcpSocket> m_socket; // made for each page
    QByteArray m_received;                // came in, not taken as a reply yet
    bool m_aborted = false;               // the page was given up
    bool m_inSession = false;             // the greeting came and QUIT has not been sent
};
