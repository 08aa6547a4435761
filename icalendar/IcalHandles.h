#pragma once

#include <libical/ical.h>

#include <QByteArray>
#include <memory>

// Owners of what libical hands out, so every path frees it once.
struct IcalComponentFree {
    void operator()(icalcomponent* component) const { icalcomponent_free(component); }
};
using IcalComponent = std::unique_ptr<icalcomponent, IcalComponentFree>;

// The text of a component in iCalendar form (CR LF line ends, folded lines).
inline QByteArray icalText(icalcomponent* component) {
    char* text = icalcomponent_as_ical_string_r(component);
    QByteArray bytes(text);
    icalmemory_free_buffer(text);
    return bytes;
}
