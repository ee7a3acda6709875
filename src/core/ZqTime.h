#pragma once
// A moment on the game clock, in seconds; a value of 0 or less means that no moment is set.
class ZqTime {
public:
    ZqTime() = default;
    explicit ZqTime(float time)
        : _time(time) {}

    void Set(float time) { _time = time; }
    // Game time has reached the moment (always true once Reset).
    bool Passed() const;
    // Game time now minus the moment (positive once it lies in the past); -infinity when not set.
    float TimeFromNow() const;
    bool IsSet() const { return _time > 0; }
    void Reset() { _time = -1; }

    operator float() const { return _time; }

private:
    float _time = 0;
};
