#pragma once
// Sounds and the system beep. Nothing is audible here: every beep and every
// play or stop is recorded, so tests and the host can see what would have
// been heard.

#include "ns/Object.h"

#include <string>
#include <vector>

namespace ns {

// The system alert sound.
void beep();

class Sound : public Object {
public:
    // A sound by name (a resource or system sound name); null for an empty name.
    static Ref<Sound> named(const std::string& name);

    explicit Sound(std::string name) : name_(std::move(name)) {}
    const std::string& name() const { return name_; }
    bool play();
    bool stop();
    bool isPlaying() const { return playing_; }
    bool loops() const { return loops_; }
    void setLoops(bool loops) { loops_ = loops; }
    double volume() const { return volume_; }
    // 0...1; false, keeping the volume, for anything else or NaN.
    bool setVolume(double volume);

private:
    std::string name_;
    bool playing_ = false;
    bool loops_ = false;
    double volume_ = 1.0;
};

// What was heard, in order: "beep", "play <name>", "stop <name>".
class SoundLog {
public:
    static const std::vector<std::string>& entries();
    static void record(std::string entry);
    static void clear();
};

} // namespace ns
