#pragma once

#include "platform/serial/TermiosSerialControl.h"
#include "tools/ModemSimulator.h"

#include <QTemporaryDir>

// The modem simulator behind the real serial layer: port `portNumber` of
// the control stands for the simulator's pseudo-terminal (any other number
// has no device), and the port's UUCP lock goes to a private folder.
struct SimulatedModemPort {
    explicit SimulatedModemPort(ModemSimulator::Script script = {}, int portNumber = 1)
        : modem(std::move(script)),
          control([this,
                   portNumber](int n) { return n == portNumber ? modem.devicePath() : QString(); },
                  locks.path()) {
        modem.start();
    }

    QString lockFolder() const { return locks.path(); }

    QTemporaryDir locks;
    ModemSimulator modem;
    TermiosSerialControl control;
};

// A simulator script with one behaviour changed from the default.
template <typename T> ModemSimulator::Script scripted(T ModemSimulator::Script::*field, T value) {
    ModemSimulator::Script script;
    script.*field = value;
    return script;
}
