#pragma once

#include <QByteArray>
#include <QtGlobal>
#include <ctime>

// The local time zone for the length of a test ("Europe/Berlin"): TZ is
// set and the C library told, and both are put back afterwards.
class LocalZone {
public:
    explicit LocalZone(const char* zone) : m_before(qgetenv("TZ")) {
        qputenv("TZ", zone);
        tzset();
    }
    ~LocalZone() {
        qputenv("TZ", m_before);
        tzset();
    }
    LocalZone(const LocalZone&) = delete;
    LocalZone& operator=(const LocalZone&) = delete;

private:
    QByteArray m_before;
};
