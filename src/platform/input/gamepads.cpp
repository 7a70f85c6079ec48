// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/input/gamepads.h"

#include "platform/audio/sound.h"
#include "platform/trace.h"
#include "platform/ui_notifier.h"

#include <QFile>
#include <QFileInfo>

#include <SDL.h>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <mutex>

namespace tess::input {

namespace {

// Any other SDL button value gives nothing, and poll() then ignores the event.
std::optional<PadButton> padButton(Uint8 b) {
    switch (b) {
    case SDL_CONTROLLER_BUTTON_A: return PadButton::A;
    case SDL_CONTROLLER_BUTTON_B: return PadButton::B;
    case SDL_CONTROLLER_BUTTON_X: return PadButton::X;
    case SDL_CONTROLLER_BUTTON_Y: return PadButton::Y;
    case SDL_CONTROLLER_BUTTON_BACK: return PadButton::Back;
    case SDL_CONTROLLER_BUTTON_GUIDE: return PadButton::Guide;
    case SDL_CONTROLLER_BUTTON_START: return PadButton::Start;
    case SDL_CONTROLLER_BUTTON_LEFTSTICK: return PadButton::LeftStick;
    case SDL_CONTROLLER_BUTTON_RIGHTSTICK: return PadButton::RightStick;
    case SDL_CONTROLLER_BUTTON_LEFTSHOULDER: return PadButton::LeftShoulder;
    case SDL_CONTROLLER_BUTTON_RIGHTSHOULDER: return PadButton::RightShoulder;
    case SDL_CONTROLLER_BUTTON_DPAD_UP: return PadButton::DpadUp;
    case SDL_CONTROLLER_BUTTON_DPAD_DOWN: return PadButton::DpadDown;
    case SDL_CONTROLLER_BUTTON_DPAD_LEFT: return PadButton::DpadLeft;
    case SDL_CONTROLLER_BUTTON_DPAD_RIGHT: return PadButton::DpadRight;
    default: return std::nullopt;
    }
}

std::optional<PadAxis> padAxis(Uint8 a) {
    switch (a) {
    case SDL_CONTROLLER_AXIS_LEFTX: return PadAxis::LeftX;
    case SDL_CONTROLLER_AXIS_LEFTY: return PadAxis::LeftY;
    case SDL_CONTROLLER_AXIS_RIGHTX: return PadAxis::RightX;
    case SDL_CONTROLLER_AXIS_RIGHTY: return PadAxis::RightY;
    case SDL_CONTROLLER_AXIS_TRIGGERLEFT: return PadAxis::LeftTrigger;
    case SDL_CONTROLLER_AXIS_TRIGGERRIGHT: return PadAxis::RightTrigger;
    default: return std::nullopt;
    }
}

}  // namespace

std::optional<QByteArray> readMappingFile(const QString& file, std::int64_t limit, QString* why) {
    const QByteArray name = QFile::encodeName(file);
    // O_NONBLOCK lets opening a FIFO return without waiting for a writer. fstat then rejects
    // anything that is not a regular file before a byte is read.
    const int fd = ::open(name.constData(), O_RDONLY | O_NONBLOCK | O_CLOEXEC | O_NOCTTY);
    if (fd < 0) {
        *why = QString::fromLocal8Bit(std::strerror(errno));
        return std::nullopt;
    }
    struct stat st {};
    if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
        ::close(fd);
        *why = QStringLiteral("not a regular file");
        return std::nullopt;
    }
    // (the size seen now is a guide only: a file that grows meanwhile is read to the limit)
    QByteArray data;
    // The buffer holds the stat size plus one byte, capped at limit + 1. That extra byte is what
    // exposes a file larger than the limit. For a 300000-byte file the buffer is 300001 bytes, and
    // the read ends at end of file with `got` = 300000.
    data.resize(qsizetype(std::min<std::int64_t>(std::max<std::int64_t>(st.st_size, 0), limit) + 1));
    qsizetype got = 0;
    for (;;) {
        if (got == data.size()) {
            // Once the buffer has reached limit + 1 and is full, the file is over the limit and
            // reading stops. Otherwise the buffer doubles, up to limit + 1.
            if (data.size() > limit) break;
            data.resize(qsizetype(std::min<std::int64_t>(std::int64_t(data.size()) * 2, limit + 1)));
        }
        const ssize_t n = ::read(fd, data.data() + got, std::size_t(data.size() - got));
        // A read cut short by a signal is retried. Any other error ends the loop like end of file,
        // keeping what was read.
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) break;
        got += n;
    }
    ::close(fd);
    if (got > limit) {
        *why = QStringLiteral("larger than %1 bytes").arg(limit);
        return std::nullopt;
    }
    data.resize(got);
    return data;
}

Gamepads::Gamepads(const QString& mappings)
    : setUpNotice_(std::make_unique<UiNotifier>([this](quint64) { poll(); })) {
    timer_.setTimerType(Qt::CoarseTimer);
    connect(&timer_, &QTimer::timeout, this, &Gamepads::poll);
    // The thread is started last, after the notifier and the timer it relies on exist.
    setUpThread_ = std::thread([this, mappings] { setUp(mappings); });
}

void Gamepads::setUp(const QString& mappings) {
    // SDL would read the file SDL_GAMECONTROLLERCONFIG_FILE names itself, whatever it
    // is and however large: it is read here instead, as the player's own file is.
    const QString named = qEnvironmentVariable("SDL_GAMECONTROLLERCONFIG_FILE");
    bool available = false;
    {
        // SDL's set-up shares its unguarded state with the sound device's.
        std::lock_guard lock(audio::sdlAudioMutex());
        // SDL's event layer would take SIGINT and SIGTERM for itself and leave the
        // player running when the desktop or a terminal asks it to end.
        SDL_SetHint(SDL_HINT_NO_SIGNAL_HANDLERS, "1");
        // The empty override stops SDL from reading the named file itself during init. The file is
        // read below, under the same limit as the player's own.
        SDL_SetHintWithPriority(SDL_HINT_GAMECONTROLLERCONFIG_FILE, "", SDL_HINT_OVERRIDE);
        available = SDL_InitSubSystem(SDL_INIT_GAMECONTROLLER) == 0;
    }
    if (available) {
        for (const QString& file : {named, mappings}) {
            // A missing player file is skipped quietly. A missing file named by the environment is
            // traced with the error from open.
            if (file.isEmpty() || (file == mappings && !QFileInfo::exists(file))) continue;
            QString why;
            const auto data = readMappingFile(file, kMaxMappingBytes, &why);
            if (!data) {
                traceLine(QStringLiteral("gamepads: mappings %1 left unread: %2").arg(file, why));
                continue;
            }
            // The last argument makes SDL free `rw`. The size fits in an int because
            // kMaxMappingBytes is 2 MiB.
            if (SDL_RWops* rw = SDL_RWFromConstMem(data->constData(), int(data->size())))
                SDL_GameControllerAddMappingsFromRW(rw, 1);
        }
    }
    {
        // The result is published under the mutex, waiters are woken, and then the UI thread is
        // told.
        std::lock_guard lock(mutex_);
        setUpDone_ = true;
        setUpAvailable_ = available;
    }
    cv_.notify_all();
    setUpNotice_->post();
}

bool Gamepads::waitUntilSetUp(std::chrono::milliseconds limit) {
    std::unique_lock lock(mutex_);
    // Returns the predicate itself: true once set-up is done, false when `limit` passes first.
    return cv_.wait_for(lock, limit, [this] { return setUpDone_; });
}

void Gamepads::finishSetUp() {
    // Set first, so later polls skip this. The join makes the set-up thread's SDL state visible to
    // this thread.
    setUp_ = true;
    if (setUpThread_.joinable()) setUpThread_.join();
    {
        std::lock_guard lock(mutex_);
        available_ = setUpAvailable_;
    }
    if (!available_) return;
    // The pads connected before the player started.
    for (int i = 0; i < SDL_NumJoysticks(); ++i)
        if (SDL_IsGameController(i)) open(i);
    timer_.start(pads_.empty() ? kIdlePollMs : kActivePollMs);
}

Gamepads::~Gamepads() {
    timer_.stop();
    // The join comes before anything is torn down, so setUp() can no longer touch members or SDL.
    if (setUpThread_.joinable()) setUpThread_.join();
    // (a "set up" still on its way is dropped with its notifier)
    setUpNotice_.reset();
    for (auto& [instance, pad] : pads_) SDL_GameControllerClose(static_cast<SDL_GameController*>(pad));
    pads_.clear();
    bool initialised;
    {
        std::lock_guard lock(mutex_);
        initialised = setUpAvailable_;
    }
    // The subsystem is quit only when its init succeeded, and under the same mutex as the sound
    // device's SDL calls.
    if (initialised) {
        std::lock_guard lock(audio::sdlAudioMutex());
        SDL_QuitSubSystem(SDL_INIT_GAMECONTROLLER);
    }
}

void Gamepads::open(int deviceIndex) {
    const SDL_JoystickID instance = SDL_JoystickGetDeviceInstanceID(deviceIndex);
    // Ids SDL rejects and pads already open are skipped.
    if (instance < 0 || pads_.count(instance)) return;
    if (SDL_GameController* pad = SDL_GameControllerOpen(deviceIndex)) {
        pads_[instance] = pad;
        // Counts as input, so a newly connected pad is polled at the active rate for kRestAfterMs.
        lastInputMs_ = std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now() - start_).count();
    }
}

void Gamepads::close(int instance) {
    const auto it = pads_.find(instance);
    if (it == pads_.end()) return;
    SDL_GameControllerClose(static_cast<SDL_GameController*>(it->second));
    pads_.erase(it);
    // The mapper is shared by all pads, so it is only released when the last pad goes, letting go
    // of a held Skip.
    if (pads_.empty()) deliver(mapper_.release());
}

void Gamepads::deliver(const std::vector<PadEvent>& events) {
    for (const PadEvent& e : events)
        if (handler_) handler_(e);
}

void Gamepads::poll() {
    if (!setUp_) {
        {
            std::lock_guard lock(mutex_);
            if (!setUpDone_) return;
        }
        finishSetUp();
    }
    if (!available_) return;
    const std::int64_t ms =
        std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now() - start_).count();
    SDL_PumpEvents();
    SDL_Event events[32];
    for (;;) {
        // Takes only controller events, in batches of 32, until none are left. Any type in that
        // range without a case below is removed and ignored.
        const int n = SDL_PeepEvents(events, 32, SDL_GETEVENT, SDL_CONTROLLERAXISMOTION, SDL_CONTROLLERSENSORUPDATE);
        if (n <= 0) break;
        for (int i = 0; i < n; ++i) {
            const SDL_Event& e = events[i];
            switch (e.type) {
            case SDL_CONTROLLERDEVICEADDED: open(e.cdevice.which); break;
            case SDL_CONTROLLERDEVICEREMOVED: close(e.cdevice.which); break;
            case SDL_CONTROLLERBUTTONDOWN:
            case SDL_CONTROLLERBUTTONUP:
                // The activity time is updated even for pads not in `pads_`, whose input is then
                // dropped.
                lastInputMs_ = ms;
                if (pads_.count(e.cbutton.which))
                    if (const auto b = padButton(e.cbutton.button))
                        deliver(mapper_.button(*b, e.type == SDL_CONTROLLERBUTTONDOWN, ms));
                break;
            case SDL_CONTROLLERAXISMOTION:
                lastInputMs_ = ms;
                if (pads_.count(e.caxis.which))
                    if (const auto a = padAxis(e.caxis.axis)) deliver(mapper_.axis(*a, e.caxis.value, ms));
                break;
            default: break;
            }
        }
    }
    // The joystick layer's own events are not ours to keep.
    SDL_FlushEvents(SDL_JOYAXISMOTION, SDL_JOYBATTERYUPDATED);
    // Runs after the events, so a press made in this poll has its first repeat kRepeatDelayMs
    // later and is not repeated now.
    deliver(mapper_.tick(ms));
    // With the last input at 10000, a poll at 11500 keeps the active 16 ms rate, and one at 12000
    // rests at 50 ms unless a direction is held.
    const bool inUse = mapper_.nextTick() || ms - lastInputMs_ < kRestAfterMs;
    const int interval = pads_.empty() ? kIdlePollMs : inUse ? kActivePollMs : kRestingPollMs;
    // Restarted only on a change, because start() also restarts the countdown.
    if (timer_.interval() != interval) timer_.start(interval);
}

}  // namespace tess::input
