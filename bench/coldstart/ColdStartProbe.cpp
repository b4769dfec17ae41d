// The program's cold start, watched from outside: starts it N times on the X
// display in $DISPLAY, each time with an empty home, and times the span from
// fork/exec to the X server mapping its window, then reads the process's
// resident memory at that moment from /proc. Afterwards it keeps pinging the
// window (_NET_WM_PING, which the toolkit answers from its main thread) to see
// how long the main thread stays busy while the rest of the program loads,
// and picks up the program's own report of that load when it prints one.
// With --login it also signs in through the real window (xdotool types) and
// times the Return key to the main window answering again.
//
// Usage: coldstart_probe [--runs N] [--watch-ms MS] [--title TEXT]
//          [--login ACCOUNT PASSWORD [--login-delay-ms MS]] -- PROGRAM [ARGS...]

#include <xcb/xcb.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ftw.h>
#include <optional>
#include <poll.h>
#include <signal.h>
#include <string>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

namespace {

using Clock = std::chrono::steady_clock;

double msSince(Clock::time_point from, Clock::time_point to = Clock::now())
{
    return std::chrono::duration<double, std::milli>(to - from).count();
}

struct Options
{
    int runs = 8;
    int watchMs = 3000;
    std::string title = "TaliroTeacher";
    std::optional<std::pair<std::string, std::string>> login;
    int loginDelayMs = 2000;
    std::vector<std::string> command;
};

struct RunResult
{
    std::optional<double> mapMs;
    double rssMb = 0;
    double hwmMb = 0;
    std::optional<double> worstPingMs;
    std::optional<double> loadMs; // the program's own report
    std::optional<double> stallMs;
    std::optional<double> loginMs;
};

[[noreturn]] void usage()
{
    std::fprintf(stderr,
        "usage: coldstart_probe [--runs N] [--watch-ms MS] [--title TEXT]\n"
        "         [--login ACCOUNT PASSWORD [--login-delay-ms MS]] -- PROGRAM [ARGS...]\n");
    std::exit(2);
}

Options parse(int argc, char **argv)
{
    Options o;
    int i = 1;
    auto next = [&]() -> std::string {
        if (i + 1 >= argc)
            usage();
        return argv[++i];
    };
    for (; i < argc; ++i) {
        const std::string a = argv[i];
        if (a == "--runs")
            o.runs = std::stoi(next());
        else if (a == "--watch-ms")
            o.watchMs = std::stoi(next());
        else if (a == "--title")
            o.title = next();
        else if (a == "--login-delay-ms")
            o.loginDelayMs = std::stoi(next());
        else if (a == "--login") {
            std::string account = next();
            o.login = std::make_pair(account, next());
        } else if (a == "--") {
            for (++i; i < argc; ++i)
                o.command.emplace_back(argv[i]);
        } else
            usage();
    }
    if (o.command.empty() || o.runs < 1)
        usage();
    return o;
}

// VmRSS and VmHWM of a process, in MB.
std::pair<double, double> residentMemory(pid_t pid)
{
    const std::string path = "/proc/" + std::to_string(pid) + "/status";
    FILE *f = std::fopen(path.c_str(), "r");
    double rss = 0, hwm = 0;
    if (!f)
        return {rss, hwm};
    char line[256];
    while (std::fgets(line, sizeof line, f)) {
        long kb = 0;
        if (std::sscanf(line, "VmRSS: %ld kB", &kb) == 1)
            rss = kb / 1024.0;
        else if (std::sscanf(line, "VmHWM: %ld kB", &kb) == 1)
            hwm = kb / 1024.0;
    }
    std::fclose(f);
    return {rss, hwm};
}

int removeEntry(const char *path, const struct stat *, int, struct FTW *)
{
    return ::remove(path);
}

// An empty home with the XDG folders the program would find on a fresh
// account; the runtime folder private as the toolkit wants it.
std::string makeHome()
{
    const char *tmp = std::getenv("TMPDIR");
    std::string templ = std::string(tmp && *tmp ? tmp : "/tmp") + "/taliro-coldstart-XXXXXX";
    if (!mkdtemp(templ.data())) {
        std::perror("mkdtemp");
        std::exit(1);
    }
    for (const char *sub : {"/.config", "/.local", "/.local/share", "/.cache", "/runtime"})
        mkdir((templ + sub).c_str(), 0700);
    return templ;
}

class Display
{
public:
    Display()
    {
        m_conn = xcb_connect(nullptr, &m_screenNumber);
        if (xcb_connection_has_error(m_conn)) {
            std::fprintf(stderr, "coldstart_probe: cannot open the display\n");
            std::exit(1);
        }
        xcb_screen_iterator_t it = xcb_setup_roots_iterator(xcb_get_setup(m_conn));
        for (int n = m_screenNumber; n > 0; --n)
            xcb_screen_next(&it);
        m_root = it.data->root;
        // Map notifications of top-level windows, and the ping answers that
        // the toolkit sends to the root window (for its structure listeners).
        const uint32_t mask = XCB_EVENT_MASK_SUBSTRUCTURE_NOTIFY | XCB_EVENT_MASK_STRUCTURE_NOTIFY;
        xcb_change_window_attributes(m_conn, m_root, XCB_CW_EVENT_MASK, &mask);
        m_wmName = atom("_NET_WM_NAME");
        m_wmPid = atom("_NET_WM_PID");
        m_wmProtocols = atom("WM_PROTOCOLS");
        m_wmPing = atom("_NET_WM_PING");
        xcb_flush(m_conn);
    }
    ~Display() { xcb_disconnect(m_conn); }

    int fd() const { return xcb_get_file_descriptor(m_conn); }
    xcb_generic_event_t *next() { return xcb_poll_for_event(m_conn); }
    xcb_window_t root() const { return m_root; }

    // Whether a mapped window is the program's window: its process and name.
    bool isProgramWindow(xcb_window_t w, pid_t pid, const std::string &title)
    {
        const std::string pidValue = property(w, m_wmPid, XCB_ATOM_CARDINAL);
        if (pidValue.size() != 4 || *reinterpret_cast<const uint32_t *>(pidValue.data()) != uint32_t(pid))
            return false;
        std::string name = property(w, m_wmName, XCB_GET_PROPERTY_TYPE_ANY);
        if (name.empty())
            name = property(w, XCB_ATOM_WM_NAME, XCB_GET_PROPERTY_TYPE_ANY);
        return name.find(title) != std::string::npos;
    }

    void ping(xcb_window_t w, uint32_t serial)
    {
        xcb_client_message_event_t ev {};
        ev.response_type = XCB_CLIENT_MESSAGE;
        ev.format = 32;
        ev.window = w;
        ev.type = m_wmProtocols;
        ev.data.data32[0] = m_wmPing;
        ev.data.data32[1] = serial;
        ev.data.data32[2] = w;
        xcb_send_event(m_conn, false, w, XCB_EVENT_MASK_NO_EVENT, reinterpret_cast<const char *>(&ev));
        xcb_flush(m_conn);
    }

    // The serial of a ping answer, if the event is one.
    std::optional<uint32_t> pingAnswer(const xcb_generic_event_t *e) const
    {
        if ((e->response_type & 0x7f) != XCB_CLIENT_MESSAGE)
            return std::nullopt;
        const auto *cm = reinterpret_cast<const xcb_client_message_event_t *>(e);
        if (cm->window != m_root || cm->type != m_wmProtocols || cm->data.data32[0] != m_wmPing)
            return std::nullopt;
        return cm->data.data32[1];
    }

private:
    xcb_atom_t atom(const char *name)
    {
        xcb_intern_atom_reply_t *r = xcb_intern_atom_reply(
            m_conn, xcb_intern_atom(m_conn, 0, uint16_t(std::strlen(name)), name), nullptr);
        const xcb_atom_t a = r ? r->atom : xcb_atom_t(XCB_ATOM_NONE);
        std::free(r);
        return a;
    }

    std::string property(xcb_window_t w, xcb_atom_t prop, xcb_atom_t type)
    {
        xcb_get_property_reply_t *r = xcb_get_property_reply(
            m_conn, xcb_get_property(m_conn, 0, w, prop, type, 0, 1024), nullptr);
        std::string value;
        if (r) {
            value.assign(static_cast<const char *>(xcb_get_property_value(r)),
                size_t(xcb_get_property_value_length(r)));
            std::free(r);
        }
        return value;
    }

    xcb_connection_t *m_conn = nullptr;
    int m_screenNumber = 0;
    xcb_window_t m_root = 0;
    xcb_atom_t m_wmName = 0, m_wmPid = 0, m_wmProtocols = 0, m_wmPing = 0;
};

// Runs xdotool with the arguments and waits for it.
bool xdotool(std::vector<std::string> args)
{
    args.insert(args.begin(), "xdotool");
    const pid_t pid = fork();
    if (pid == 0) {
        std::vector<char *> argv;
        for (std::string &a : args)
            argv.push_back(a.data());
        argv.push_back(nullptr);
        execvp("xdotool", argv.data());
        _exit(127);
    }
    int status = 0;
    waitpid(pid, &status, 0);
    return WIFEXITED(status) && WEXITSTATUS(status) == 0;
}

class Run
{
public:
    Run(Display &display, const Options &options)
        : m_display(display)
        , m_options(options)
    {
    }

    RunResult go()
    {
        m_home = makeHome();
        start();
        // Up to 20 s for the window; a start that slow is a fault to look at.
        waitFor([this] { return m_window != 0; }, 20000);
        if (m_window) {
            watch();
            if (m_options.login)
                signIn();
        } else
            std::fprintf(stderr, "coldstart_probe: no window within 20 s\n");
        stop();
        nftw(m_home.c_str(), removeEntry, 16, FTW_DEPTH | FTW_PHYS);
        return m_result;
    }

private:
    void start()
    {
        int out[2];
        if (pipe(out) != 0) {
            std::perror("pipe");
            std::exit(1);
        }
        m_started = Clock::now();
        m_pid = fork();
        if (m_pid == 0) {
            setpgid(0, 0);
            dup2(out[1], STDOUT_FILENO);
            dup2(out[1], STDERR_FILENO);
            close(out[0]);
            close(out[1]);
            setenv("HOME", m_home.c_str(), 1);
            setenv("XDG_CONFIG_HOME", (m_home + "/.config").c_str(), 1);
            setenv("XDG_DATA_HOME", (m_home + "/.local/share").c_str(), 1);
            setenv("XDG_CACHE_HOME", (m_home + "/.cache").c_str(), 1);
            setenv("XDG_RUNTIME_DIR", (m_home + "/runtime").c_str(), 1);
            // Programs that know it print when their deferred parts are in.
            setenv("TALIRO_REPORT_SUBSYSTEMS_LOAD", "1", 1);
            std::vector<char *> argv;
            for (const std::string &a : m_options.command)
                argv.push_back(const_cast<char *>(a.c_str()));
            argv.push_back(nullptr);
            execvp(argv[0], argv.data());
            _exit(127);
        }
        close(out[1]);
        m_output = out[0];
    }

    void stop()
    {
        kill(-m_pid, SIGTERM);
        const auto deadline = Clock::now() + std::chrono::seconds(3);
        int status = 0;
        while (waitpid(m_pid, &status, WNOHANG) == 0) {
            if (Clock::now() > deadline) {
                kill(-m_pid, SIGKILL);
                waitpid(m_pid, &status, 0);
                break;
            }
            drain(20);
        }
        // Helper processes of the group, if any are left.
        kill(-m_pid, SIGKILL);
        close(m_output);
    }

    // Keeps pinging the window for the watch span, one ping in flight.
    void watch()
    {
        const auto end = m_mapped + std::chrono::milliseconds(m_options.watchMs);
        double worst = 0;
        while (Clock::now() < end) {
            // A ping still unanswered when the span ends counts for as long
            // as it waited.
            worst = std::max(worst, pingOnce(end).second);
            drain(5);
        }
        m_result.worstPingMs = worst;
    }

    // Whether a ping was answered before the time, and how long it waited.
    std::pair<bool, double> pingOnce(Clock::time_point end)
    {
        const uint32_t serial = ++m_serial;
        const auto sent = Clock::now();
        m_display.ping(m_window, serial);
        const double left = msSince(Clock::now(), end);
        const bool answered
            = waitFor([&] { return m_answered == serial; }, int(std::max(left, 1.0)));
        return {answered, msSince(sent)};
    }

    void signIn()
    {
        const auto &[account, password] = *m_options.login;
        // Once the deferred parts are in (or right away with a delay of 0).
        const auto at = m_mapped + std::chrono::milliseconds(m_options.loginDelayMs);
        while (Clock::now() < at)
            drain(5);
        const std::string window = std::to_string(m_window);
        // The password field has the focus on an empty home; the account
        // field is the one before it.
        xdotool({"windowfocus", "--sync", window});
        xdotool({"key", "--clearmodifiers", "shift+Tab"});
        xdotool({"type", "--delay", "0", account});
        xdotool({"key", "Tab"});
        xdotool({"type", "--delay", "0", password});
        drain(50);
        m_remapped = false;
        xdotool({"key", "Return"});
        const auto pressed = Clock::now();
        // The window is taken down and shown again with its frame once the
        // login went through; the next ping it answers comes after the main
        // content was built.
        if (!waitFor([this] { return m_remapped; }, 15000)) {
            std::fprintf(stderr, "coldstart_probe: no main window within 15 s of the login\n");
            return;
        }
        const auto end = Clock::now() + std::chrono::seconds(15);
        if (pingOnce(end).first)
            m_result.loginMs = msSince(pressed);
    }

    // Handles events and output until the condition holds or the time is up.
    template<typename Condition>
    bool waitFor(Condition done, int timeoutMs)
    {
        const auto end = Clock::now() + std::chrono::milliseconds(timeoutMs);
        while (!done()) {
            const double left = msSince(Clock::now(), end);
            if (left <= 0)
                return false;
            drain(int(std::min(left, 50.0)) + 1);
        }
        return true;
    }

    // Waits up to the time for X events or program output, and handles them.
    void drain(int timeoutMs)
    {
        pollfd fds[2] = {{m_display.fd(), POLLIN, 0}, {m_output, POLLIN, 0}};
        handleEvents();
        if (poll(fds, 2, timeoutMs) > 0) {
            if (fds[1].revents & (POLLIN | POLLHUP))
                readOutput();
        }
        handleEvents();
    }

    void handleEvents()
    {
        while (xcb_generic_event_t *e = m_display.next()) {
            const auto now = Clock::now();
            const uint8_t type = e->response_type & 0x7f;
            if (type == XCB_MAP_NOTIFY) {
                const auto *map = reinterpret_cast<const xcb_map_notify_event_t *>(e);
                if (!m_window && !map->override_redirect
                    && m_display.isProgramWindow(map->window, m_pid, m_options.title)) {
                    m_mapped = now;
                    m_window = map->window;
                    m_result.mapMs = msSince(m_started, now);
                    const auto [rss, hwm] = residentMemory(m_pid);
                    m_result.rssMb = rss;
                    m_result.hwmMb = hwm;
                } else if (m_window
                    && (map->window == m_window
                        || m_display.isProgramWindow(map->window, m_pid, m_options.title))) {
                    // Shown again (a new frame may be a new window).
                    m_window = map->window;
                    m_remapped = true;
                }
            } else if (auto serial = m_display.pingAnswer(e)) {
                m_answered = *serial;
            }
            std::free(e);
        }
    }

    void readOutput()
    {
        char buf[4096];
        const ssize_t n = read(m_output, buf, sizeof buf);
        if (n <= 0)
            return;
        m_pending.append(buf, size_t(n));
        size_t nl;
        while ((nl = m_pending.find('\n')) != std::string::npos) {
            const std::string line = m_pending.substr(0, nl);
            m_pending.erase(0, nl + 1);
            const size_t at = line.find("subsystems:");
            double loaded = 0, stall = 0;
            if (at != std::string::npos
                && std::sscanf(line.c_str() + at,
                       "subsystems: loaded in %lf ms, longest main-thread stall %lf ms", &loaded,
                       &stall)
                    == 2) {
                m_result.loadMs = loaded;
                m_result.stallMs = stall;
            } else if (at != std::string::npos) {
                std::fprintf(stderr, "coldstart_probe: %s\n", line.c_str() + at);
            }
        }
    }

    Display &m_display;
    const Options &m_options;
    RunResult m_result;
    std::string m_home;
    pid_t m_pid = 0;
    int m_output = -1;
    std::string m_pending;
    Clock::time_point m_started;
    Clock::time_point m_mapped;
    xcb_window_t m_window = 0;
    bool m_remapped = false;
    uint32_t m_serial = 0;
    uint32_t m_answered = 0;
};

std::string cell(const std::optional<double> &v)
{
    char buf[32];
    if (!v)
        return "-";
    std::snprintf(buf, sizeof buf, "%.1f", *v);
    return buf;
}

void printRow(const char *label, const std::optional<double> &map, const std::optional<double> &rss,
    const std::optional<double> &hwm, const std::optional<double> &ping,
    const std::optional<double> &load, const std::optional<double> &stall,
    const std::optional<double> &login)
{
    std::printf("%-7s %10s %9s %9s %11s %9s %9s %13s\n", label, cell(map).c_str(),
        cell(rss).c_str(), cell(hwm).c_str(), cell(ping).c_str(), cell(load).c_str(),
        cell(stall).c_str(), cell(login).c_str());
}

// min, median and max of the values that were measured.
template<typename Get>
std::optional<double> statistic(const std::vector<RunResult> &runs, Get get, int which)
{
    std::vector<double> values;
    for (const RunResult &r : runs)
        if (std::optional<double> v = get(r))
            values.push_back(*v);
    if (values.empty())
        return std::nullopt;
    std::sort(values.begin(), values.end());
    if (which == 0)
        return values.front();
    if (which == 2)
        return values.back();
    const size_t n = values.size();
    return n % 2 ? values[n / 2] : (values[n / 2 - 1] + values[n / 2]) / 2;
}

} // namespace

int main(int argc, char **argv)
{
    const Options options = parse(argc, argv);
    signal(SIGPIPE, SIG_IGN);
    Display display;
    std::vector<RunResult> results;
    std::printf("%-7s %10s %9s %9s %11s %9s %9s %13s\n", "run", "window ms", "VmRSS MB",
        "VmHWM MB", "worst ping", "load ms", "stall ms", "login->main");
    for (int i = 0; i < options.runs; ++i) {
        Run run(display, options);
        results.push_back(run.go());
        const RunResult &r = results.back();
        printRow(std::to_string(i + 1).c_str(), r.mapMs, r.rssMb, r.hwmMb, r.worstPingMs,
            r.loadMs, r.stallMs, r.loginMs);
        std::fflush(stdout);
    }
    const char *labels[] = {"min", "median", "max"};
    for (int which = 0; which < 3; ++which) {
        auto of = [&](auto get) { return statistic(results, get, which); };
        printRow(labels[which], of([](const RunResult &r) { return r.mapMs; }),
            of([](const RunResult &r) -> std::optional<double> {
                return r.mapMs ? std::optional(r.rssMb) : std::nullopt;
            }),
            of([](const RunResult &r) -> std::optional<double> {
                return r.mapMs ? std::optional(r.hwmMb) : std::nullopt;
            }),
            of([](const RunResult &r) { return r.worstPingMs; }),
            of([](const RunResult &r) { return r.loadMs; }),
            of([](const RunResult &r) { return r.stallMs; }),
            of([](const RunResult &r) { return r.loginMs; }));
    }
    return 0;
}
