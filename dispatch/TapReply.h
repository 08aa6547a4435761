#pragma once

#include <QByteArray>
#include <QList>
#include <QString>

// What a paging terminal answers a login, a block or a logoff: lines ended
// by CR, first any message sequences (a three-digit response code and its
// text, "211 page accepted"), then the answer itself, a control character at
// the start of its line: ACK (taken), NAK (send it again), RS (refused) or
// ESC EOT (the terminal ends the call). The go-ahead after the login, ESC "[p",
// is looked for on its own (goAheadLength).
struct TapReply {
    enum class Answer { Incomplete, Ack, Nak, Rs, Disconnect };

    struct ResponseCode {
        QString code; // "211"
        QString text; // what the terminal said with it, "page accepted"; may be empty
        bool operator==(const ResponseCode&) const = default;
    };

    Answer answer = Answer::Incomplete;
    QList<ResponseCode> codes; // in the order they came, before the answer
    qsizetype length = 0;      // bytes up to and with the answer (and its CR); 0 while incomplete

    bool complete() const { return answer != Answer::Incomplete; }
    // The reason a refusal gives, in the page log's words: "TAP 511: invalid
    // pager ID" for its last code of the 500s (or its last code at all), the
    // terminal's text where it gave one, else what the code means.
    QString reason() const;

    // The first answer in what was received.
    static TapReply parse(const QByteArray& received);
    // Bytes up to and with the go-ahead ESC "[p" and its CR; 0 while it has not come.
    static qsizetype goAheadLength(const QByteArray& received);
    // Bytes up to and with the prompt "ID="; 0 while it has not come.
    static qsizetype idPromptLength(const QByteArray& received);
    // What a response code means where the terminal gave no text.
    static QString meaning(const QString& code);
};
