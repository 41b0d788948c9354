#pragma once

#include <vector>

namespace platform {

class Sound {
public:
    virtual ~Sound() = default;
    virtual void beep(unsigned frequencyHz, unsigned durationMs) = 0;
};

// The desktop's bell; it has no pitch or length of its own.
class DesktopSound final : public Sound {
public:
    void beep(unsigned frequencyHz, unsigned durationMs) override;
};

class RecordingSound final : public Sound {
public:
    struct Beep {
        unsigned frequencyHz;
        unsigned durationMs;
        bool operator==(const Beep&) const = default;
    };
    void beep(unsigned frequencyHz, unsigned durationMs) override
    {
        beeps.push_back({ frequencyHz, durationMs });
    }
    std::vector<Beep> beeps;
};

} // namespace platform
