#pragma once

// What the login needs of the update check: whether an update is held as
// forced, and how to start the update at once. The update check installs its
// implementation at start-up; without one nothing is forced.
//
// Main thread.
class UpdateGate
{
public:
    virtual ~UpdateGate() = default;

    virtual bool isForced() const = 0;
    // Turns the automatic checks off and checks for updates now.
    virtual void checkForUpdatesNow() = 0;

    // The installed gate, or nullptr. The caller keeps ownership.
    static UpdateGate *shared();
    static void setShared(UpdateGate *gate);
};
