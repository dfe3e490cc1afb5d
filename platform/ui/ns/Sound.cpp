#include "ns/Sound.h"

#include <algorithm>

namespace ns {

namespace {

std::vector<std::string>& soundEntries()
{
    // Never destroyed: exit must not depend on destruction order or reach
    // into a module already unloaded.
    static std::vector<std::string>& entries = *new std::vector<std::string>;
    return entries;
}

} // namespace

void beep()
{
    SoundLog::record("beep");
}

Ref<Sound> Sound::named(const std::string& name)
{
    if (name.empty())
        return nullptr;
    return make<Sound>(name);
}

bool Sound::play()
{
    if (playing_)
        return false;  // already playing: the platform refuses a second play
    playing_ = true;
    SoundLog::record("play " + name_);
    return true;
}

bool Sound::stop()
{
    if (!playing_)
        return false;
    playing_ = false;
    SoundLog::record("stop " + name_);
    return true;
}

bool Sound::setVolume(double volume)
{
    if (!(volume >= 0.0 && volume <= 1.0))
        return false;
    volume_ = volume;
    return true;
}

const std::vector<std::string>& SoundLog::entries()
{
    return soundEntries();
}

void SoundLog::record(std::string entry)
{
    soundEntries().push_back(std::move(entry));
}

void SoundLog::clear()
{
    soundEntries().clear();
}

} // namespace ns
