"""The stored settings of a throw-away profile: complete settings as the
Setting dialog stores them (COM port 1, the usual paging sequence) and the
port map putting a modem device behind COM port 1. `make run` without a
display and the shell's measurements set their profiles up with it."""

import os

PAGING_SEQUENCE = "ATM2X4DT12345678,,,,#<M>**,"


def _value(name, text):
    return f'value "{name}" REG_SZ "{text}%00"\n'


def write_settings(config_folder, modem_device, boxes_shown=True):
    """Writes the two registry hives into the program's config folder."""
    os.makedirs(config_folder, exist_ok=True)
    with open(os.path.join(config_folder, "HKEY_CURRENT_USER.hive"), "w") as f:
        f.write('tamsel-quorvane-hive 1\nkey "Software\\Tamsel Quorvane" class "Quorvane"\n'
                + _value("PageSequence", PAGING_SEQUENCE) + _value("COMPort", "1")
                + _value("NoMessages", "0" if boxes_shown else "1") + "end\n")
    with open(os.path.join(config_folder, "HKEY_LOCAL_MACHINE.hive"), "w") as f:
        f.write('tamsel-quorvane-hive 1\nkey "HARDWARE\\DEVICEMAP\\SERIALCOMM" class ""\n'
                + _value(modem_device, "COM1") + "end\n")
