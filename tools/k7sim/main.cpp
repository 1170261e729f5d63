// k7sim: a stand-in for the exhaust-gas analyser on a pseudo-terminal. See --help.

#include "Simulator.h"

#include "common/Text1251.h"

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <string_view>

using namespace k7sim;

namespace {

const char* const Usage = R"(Usage: k7sim [options]

Plays the exhaust-gas analyser on a pseudo-terminal. The first line of standard output is the
device to open as the program's serial port (for example ZORG_PORTS=1=/dev/pts/5). Runs until
SIGTERM or SIGINT; SIGUSR1 switches the answers off and on again.

  --link PATH        also make PATH a symbolic link to the device (removed at exit)
  --no-pace          send and take bytes at once instead of at 9600 baud (960 bytes/s)
  --corrupt FRACTION change this fraction of the answer bytes (0..1)
  --drop FRACTION    lose this fraction of the answer bytes (0..1)
  --garbage CHANCE   chance per answer of a burst of 1..32 random bytes before it (0..1)
  --delay MS         answer this many milliseconds late
  --burst MS         send every answer in two pieces with MS milliseconds between them, as a
                     USB or Bluetooth adapter hands bytes over
  --silent           never answer (SIGUSR1 starts answering)
  --log FILE         write one line per frame in and out to FILE ("-": standard output)
  --seed N           seed of the drifting values and the faults (default 1)
  --steady           the instrument's clock stands still: every reading keeps its first value
  --identity TEXT    type and serial number the instrument reports (default "К-72 №001234")
  --describe FILE    describe itself by this device description file (.prb) instead of its own
                     objects, variables and methods
  --help             show this text
)";

[[noreturn]] void Fail(const std::string& message)
{
    std::fprintf(stderr, "k7sim: %s\nTry k7sim --help.\n", message.c_str());
    std::exit(2);
}

double Fraction(std::string_view option, const char* text)
{
    char* end = nullptr;
    const double value = std::strtod(text, &end);
    if (end == text || *end != '\0' || !(value >= 0 && value <= 1))
        Fail(std::string(option) + " wants a number from 0 to 1, not \"" + text + "\"");
    return value;
}

long Whole(std::string_view option, const char* text, long max)
{
    char* end = nullptr;
    errno = 0;
    const long value = std::strtol(text, &end, 10);
    if (end == text || *end != '\0' || errno != 0 || value < 0 || value > max)
        Fail(std::string(option) + " wants a whole number from 0 to " + std::to_string(max) +
             ", not \"" + text + "\"");
    return value;
}

Options Parse(int argc, char** argv)
{
    Options options;
    for (int i = 1; i < argc; ++i) {
        const std::string_view option = argv[i];
        auto argument = [&]() -> const char* {
            if (i + 1 >= argc) Fail(std::string(option) + " needs a value");
            return argv[++i];
        };
        if (option == "--help" || option == "-h") {
            std::fputs(Usage, stdout);
            std::exit(0);
        } else if (option == "--link") {
            options.link = argument();
        } else if (option == "--no-pace") {
            options.pace = false;
        } else if (option == "--steady") {
            options.steady = true;
        } else if (option == "--corrupt") {
            options.faults.corrupt = Fraction(option, argument());
        } else if (option == "--drop") {
            options.faults.drop = Fraction(option, argument());
        } else if (option == "--garbage") {
            options.faults.garbage = Fraction(option, argument());
        } else if (option == "--delay") {
            options.delayMs = static_cast<int>(Whole(option, argument(), 600'000));
        } else if (option == "--burst") {
            options.burstMs = static_cast<int>(Whole(option, argument(), 10'000));
        } else if (option == "--silent") {
            options.silent = true;
        } else if (option == "--log") {
            options.log = argument();
        } else if (option == "--seed") {
            options.seed = static_cast<uint32_t>(Whole(option, argument(), 0xFFFFFFFFL));
        } else if (option == "--identity") {
            options.identity = Text1251::Encode(QString::fromLocal8Bit(argument()));
            // Data byte 0, the text and its closing 0 must fit one frame.
            if (options.identity.size() > TProtokol::MaxData - 2)
                Fail("--identity: at most " + std::to_string(TProtokol::MaxData - 2) +
                     " characters");
        } else if (option == "--describe") {
            const char* path = argument();
            QString error;
            std::optional<Description> d =
                Description::FromFile(QString::fromLocal8Bit(path), error);
            if (!d) Fail(std::string("--describe ") + path + ": " + error.toStdString());
            options.description = std::move(*d);
        } else {
            Fail("unknown option " + std::string(option));
        }
    }
    return options;
}

} // namespace

int main(int argc, char** argv)
{
    const Options options = Parse(argc, argv);

    sigset_t waitMask;
    Simulator::CatchSignals(waitMask);

    Pty pty;
    std::string error;
    if (!pty.Open(error) || (!options.link.empty() && !pty.MakeLink(options.link, error))) {
        std::fprintf(stderr, "k7sim: %s\n", error.c_str());
        return 1;
    }

    std::FILE* log = nullptr;
    if (options.log == "-") {
        log = stdout;
    } else if (!options.log.empty()) {
        log = std::fopen(options.log.c_str(), "w");
        if (!log) {
            std::fprintf(stderr, "k7sim: cannot write %s: %s\n", options.log.c_str(),
                         std::strerror(errno));
            return 1;
        }
    }

    // Whoever started us waits for this line before opening the device.
    std::printf("%s\n", pty.DevicePath().c_str());
    std::fflush(stdout);

    Simulator simulator(options, pty, log);
    const int code = simulator.Run(waitMask);
    if (log && log != stdout) std::fclose(log);
    return code;
}
