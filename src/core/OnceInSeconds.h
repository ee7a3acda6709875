#pragma once
// A rate limiter: Check() answers true at most once per interval, on the game clock (scaled, stands
// still at time scale 0) or on the real-time clock.
class OnceInSeconds {
public:
    explicit OnceInSeconds(float seconds)
        : _seconds(seconds) {}
    OnceInSeconds(float seconds, bool scaledTime)
        : _seconds(seconds)
        , _scaledTime(scaledTime) {}

    // True when the interval has passed since the last true answer, or there was none; a true answer
    // starts a new interval.
    bool Check();
    // Check() with its answer dropped: restarts the interval only if it had run out.
    void Reset() { Check(); }

private:
    float _seconds;
    // Clock reading of the last true answer; 0 = never answered true.
    float _lastTimeAsked = 0;
    bool _scaledTime = true;
};
