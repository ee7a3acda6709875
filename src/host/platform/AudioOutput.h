#pragma once
// Where one-shots are heard: a back end's sound device. The platform hands one out; without one the
// game runs silent and one-shots are only recorded.
#include <memory>

namespace host {

class AudioClip;
using AudioClipRef = std::shared_ptr<const AudioClip>;

class AudioOutput {
public:
    virtual ~AudioOutput() = default;
    // Plays `clip` once at `volume` (0..1) without stopping what is already playing.
    virtual void Play(const AudioClipRef& clip, float volume) = 0;
};

} // namespace host
