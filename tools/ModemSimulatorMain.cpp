// tq-modem-sim: a scripted modem on a pseudo-terminal, for trying the
// program (or its end-to-end tests) without a modem.
//
//     tq-modem-sim [--link PATH] [--transcript FILE] [--raw-transcript FILE]
//                  [--silent] [--error-on-dial]
//                  [--split-ok] [--lower-case-ok] [--hang-up-after N]
//                  [--far-side pager|tap|mobile|mobile+tap] [TAP or mobile modem options]
//
// It prints the device path to use (e.g. /dev/pts/3) on its first line of
// output and, with --link, also makes PATH a symbolic link to that device.
// It answers until it is interrupted (SIGINT, SIGTERM) or until it hangs up
// after N commands; the link is removed when it ends.

#include "tools/ModemSimulator.h"

#include <QFile>
#include <QFileInfo>

#include <csignal>
#include <cstdio>
#include <cstring>
#include <ctime>
#include <exception>
#include <string>

namespace {

void printUsage(std::FILE* out) {
    std::fputs("usage: tq-modem-sim [options]\n"
               "A scripted modem on a pseudo-terminal. Prints the device path to use.\n"
               "  --link PATH          also make PATH a symbolic link to the device\n"
               "  --transcript FILE    write every received command line to FILE\n"
               "  --raw-transcript FILE  write every received byte to FILE, exactly as it came\n"
               "  --silent             never answer\n"
               "  --error-on-dial      answer ERROR to dial commands (ATD..., ATM2X4DT...)\n"
               "  --split-ok           send O and K in separate writes\n"
               "  --split-delay MS     pause between O and K (default 50)\n"
               "  --lower-case-ok      answer ok in lower case\n"
               "  --hang-up-after N    hang up on receiving the Nth command\n"
               "  --far-side KIND      who answers behind the modem: pager (tones, the\n"
               "                       default), tap (a paging terminal behind the CONNECT of\n"
               "                       a dial command, 7 data bits, even parity), mobile (a\n"
               "                       mobile modem sending text messages) or mobile+tap\n"
               "                       (a mobile modem whose data calls reach a paging terminal)\n"
               "TAP terminal:\n"
               "  --tap-no-id          never prompt ID=\n"
               "  --tap-disconnect-at-login  refuse the login with ESC EOT\n"
               "  --tap-nak-first-block  answer the first block with NAK\n"
               "  --tap-reject CODE    reject every page with RS and the response code\n"
               "  --tap-wrong-checksum expect another checksum (every block gets NAK)\n"
               "  --tap-stays-on-line  keep the call after the logoff\n"
               "Mobile modem:\n"
               "  --sim-pin PIN        the SIM wants this PIN first\n"
               "  --cms-error N        refuse every message with +CMS ERROR: N\n"
               "  --prompt-delay MS    wait before the > prompt\n"
               "  --no-prompt          never give the > prompt\n"
               "What the far side checks and notes goes to the transcript (# notes, ! problems).\n"
               "  --help               show this text\n",
               out);
}

bool parseNumber(const char* text, int* value) {
    char* end = nullptr;
    const long n = std::strtol(text, &end, 10);
    if (end == text || *end != '\0' || n < 0 || n > 1000000)
        return false;
    *value = static_cast<int>(n);
    return true;
}

} // namespace

int main(int argc, char** argv) {
    ModemSimulator::Script script;
    QString linkPath;
    for (int i = 1; i < argc; ++i) {
        const std::string arg = argv[i];
        const bool hasValue = i + 1 < argc;
        if (arg == "--help") {
            printUsage(stdout);
            return 0;
        } else if (arg == "--silent") {
            script.silent = true;
        } else if (arg == "--error-on-dial") {
            script.errorForDial = true;
        } else if (arg == "--split-ok") {
            script.splitOk = true;
        } else if (arg == "--lower-case-ok") {
            script.lowerCaseOk = true;
        } else if (arg == "--link" && hasValue) {
            linkPath = QFile::decodeName(argv[++i]);
        } else if (arg == "--transcript" && hasValue) {
            script.transcriptPath = QFile::decodeName(argv[++i]);
        } else if (arg == "--raw-transcript" && hasValue) {
            script.rawTranscriptPath = QFile::decodeName(argv[++i]);
        } else if (arg == "--hang-up-after" && hasValue &&
                   parseNumber(argv[i + 1], &script.hangUpAfter)) {
            ++i;
        } else if (arg == "--split-delay" && hasValue &&
                   parseNumber(argv[i + 1], &script.splitDelayMs)) {
            ++i;
        } else if (arg == "--far-side" && hasValue) {
            const std::string kind = argv[++i];
            if (kind == "pager")
                script.farSide = ModemSimulator::FarSide::Pager;
            else if (kind == "tap")
                script.farSide = ModemSimulator::FarSide::TapTerminal;
            else if (kind == "mobile")
                script.farSide = ModemSimulator::FarSide::MobileModem;
            else if (kind == "mobile+tap")
                script.farSide = ModemSimulator::FarSide::MobileModemWithTap;
            else {
                std::fprintf(stderr,
                             "tq-modem-sim: --far-side takes pager, tap, mobile or mobile+tap\n");
                return 2;
            }
        } else if (arg == "--tap-no-id") {
            script.tap.noIdPrompt = true;
        } else if (arg == "--tap-disconnect-at-login") {
            script.tap.disconnectAtLogin = true;
        } else if (arg == "--tap-nak-first-block") {
            script.tap.nakFirstBlock = true;
        } else if (arg == "--tap-wrong-checksum") {
            script.tap.wrongChecksum = true;
        } else if (arg == "--tap-stays-on-line") {
            script.tap.staysOnLine = true;
        } else if (arg == "--tap-reject" && hasValue &&
                   parseNumber(argv[i + 1], &script.tap.rejectCode)) {
            ++i;
        } else if (arg == "--sim-pin" && hasValue) {
            script.mobile.simPin = QString::fromLocal8Bit(argv[++i]);
        } else if (arg == "--cms-error" && hasValue &&
                   parseNumber(argv[i + 1], &script.mobile.cmsError)) {
            ++i;
        } else if (arg == "--prompt-delay" && hasValue &&
                   parseNumber(argv[i + 1], &script.mobile.promptDelayMs)) {
            ++i;
        } else if (arg == "--no-prompt") {
            script.mobile.noPrompt = true;
        } else {
            std::fprintf(stderr, "tq-modem-sim: bad option %s\n", arg.c_str());
            printUsage(stderr);
            return 2;
        }
    }

    // Signals are taken synchronously below, so block them for every thread.
    sigset_t stopSignals;
    sigemptyset(&stopSignals);
    sigaddset(&stopSignals, SIGINT);
    sigaddset(&stopSignals, SIGTERM);
    sigaddset(&stopSignals, SIGHUP);
    pthread_sigmask(SIG_BLOCK, &stopSignals, nullptr);

    ModemSimulator modem(script);
    try {
        modem.start();
    } catch (const std::exception& failure) {
        std::fprintf(stderr, "tq-modem-sim: %s\n", failure.what());
        return 1;
    }

    if (!linkPath.isEmpty()) {
        const QFileInfo existing(linkPath);
        if (existing.isSymLink())
            QFile::remove(linkPath);
        if (!QFile::link(modem.devicePath(), linkPath)) {
            std::fprintf(stderr, "tq-modem-sim: cannot create link %s\n",
                         QFile::encodeName(linkPath).constData());
            return 1;
        }
    }
    std::printf("%s\n", QFile::encodeName(modem.devicePath()).constData());
    std::fflush(stdout);

    for (;;) {
        const timespec tick{0, 100 * 1000 * 1000};
        if (sigtimedwait(&stopSignals, nullptr, &tick) > 0)
            break;
        if (modem.hungUp())
            break;
    }
    modem.stop();
    if (!linkPath.isEmpty())
        QFile::remove(linkPath);
    return 0;
}
