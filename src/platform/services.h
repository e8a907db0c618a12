#pragma once
// Small services that replace the platform facilities the slideshow relies
// on: the time of day, random numbers, and letting pending events run.
// Each has a system implementation and one that tests control.
#include <QtGlobal>
#include <deque>
#include <functional>
#include <random>

namespace soramine::platform {

// Time of day in seconds since local midnight, single precision.
class Clock {
public:
    virtual ~Clock() = default;
    virtual float timeOfDay() const = 0;
};

class SystemClock : public Clock {
public:
    float timeOfDay() const override;
};

class TestClock : public Clock {
public:
    float timeOfDay() const override { return static_cast<float>(m_now); }
    void set(double seconds) { m_now = seconds; }
    // Advances, wrapping past midnight as the time of day does.
    void advance(double seconds);

private:
    double m_now = 36000.0; // kept exact; read at single precision like the real clock
};

// Uniform numbers in [0, 1). The numbers to come can be looked at before
// they are taken (the decode ahead follows a random run that way).
class Random {
public:
    virtual ~Random() = default;
    double next();
    // The number next() returns `ahead` calls from now (0: the next one),
    // left in place.
    double peek(int ahead);
    // Starts a new sequence; numbers looked at ahead are forgotten.
    void seed(quint32 value);
    void seedFromClock(const Clock &clock);

protected:
    virtual double draw() = 0;
    virtual void reseed(quint32 value) = 0;

private:
    std::deque<double> m_ahead;
};

class StdRandom : public Random {
protected:
    double draw() override;
    void reseed(quint32 value) override { m_engine.seed(value); }

private:
    std::mt19937 m_engine{5489u};
};

// Returns the given numbers in turn (cycling), for tests.
class SequenceRandom : public Random {
public:
    explicit SequenceRandom(std::vector<double> values = {0.0}) : m_values(std::move(values)) {}
    int seeds = 0;

protected:
    double draw() override;
    void reseed(quint32) override { ++seeds; }

private:
    std::vector<double> m_values;
    size_t m_next = 0;
};

// Lets pending window events run (timers, input, repaints).
class EventPump {
public:
    virtual ~EventPump() = default;
    virtual void letPendingEventsRun() = 0;
};

class QtEventPump : public EventPump {
public:
    void letPendingEventsRun() override;
};

// Counts the calls and runs a hook, so a test can act "while events run".
class TestEventPump : public EventPump {
public:
    void letPendingEventsRun() override
    {
        ++calls;
        if (hook)
            hook();
    }
    int calls = 0;
    std::function<void()> hook;
};

} // namespace soramine::platform
