#pragma once

#include <cstdint>

class Clock {
public:
    virtual ~Clock() = default;
    // Seconds since 1970-01-01 00:00:00 UTC, with the fraction.
    virtual double UnixNow() const = 0;
    // The hour of the local time of day, 0 to 23.
    virtual int LocalHour() const = 0;

    // Whole seconds, the fraction dropped toward zero, as a signed 32-bit value
    // (past 2038 it wraps as the 32-bit field it feeds would).
    std::int32_t UnixSeconds() const;
};

class SystemClock final : public Clock {
public:
    double UnixNow() const override;
    int LocalHour() const override;
};

// The hour of `unix` in the process's time zone (TZ), 0 to 23; 0 for a time
// the C library cannot place.
int LocalHourAt(double unix);

// Driven by hand: tests, and the headless driver's virtual clock, which moves
// it by exactly 1/60 s per frame. Its local hour is the one set by hand, or,
// once FollowTime() is called, the hour of its own time in the process's time
// zone, so a script's greeting depends on the virtual time and not on when
// the script runs.
class ManualClock final : public Clock {
public:
    explicit ManualClock(double unix = 0, int localHour = 12) : unix_(unix), hour_(localHour) {}
    double UnixNow() const override { return unix_; }
    int LocalHour() const override { return followsTime_ ? LocalHourAt(unix_) : hour_; }
    void Set(double unix) { unix_ = unix; }
    void Advance(double seconds) { unix_ += seconds; }
    void SetLocalHour(int hour) {
        hour_ = hour;
        followsTime_ = false;
    }
    void FollowTime() { followsTime_ = true; }

private:
    double unix_;
    int hour_;
    bool followsTime_ = false;
};
