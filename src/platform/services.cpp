/*
 * Reads the time of day, moves the test clock and deals random numbers through a look-ahead queue:
 * peek() fills it with draws, next() empties it before drawing afresh, and seed() discards it.
 */
#include "services.h"

#include <QCoreApplication>
#include <QTime>
#include <cmath>

namespace soramine::platform {

float SystemClock::timeOfDay() const
{
    return static_cast<float>(QTime::currentTime().msecsSinceStartOfDay()) / 1000.0f;
}

void TestClock::advance(double seconds)
{
    // fmod keeps the sign of its first operand: from 10, advancing by -20 gives -10, which the
    // next step turns into 86390.
    double t = std::fmod(m_now + seconds, 86400.0);
    if (t < 0)
        t += 86400.0;
    m_now = t;
}

void Random::seedFromClock(const Clock &clock)
{
    seed(static_cast<quint32>(clock.timeOfDay() * 1000.0f) ^ static_cast<quint32>(QTime::currentTime().msec() * 7919));
}

double Random::next()
{
    if (m_ahead.empty())
        return draw();
    const double v = m_ahead.front();
    m_ahead.pop_front();
    return v;
}

double Random::peek(int ahead)
{
    if (ahead < 0)
        ahead = 0;
    // Draws only what is lacking: peek(2) on an empty queue draws three numbers, which next() then
    // returns in the same order.
    while (static_cast<int>(m_ahead.size()) <= ahead)
        m_ahead.push_back(draw());
    return m_ahead[static_cast<size_t>(ahead)];
}

void Random::seed(quint32 value)
{
    m_ahead.clear();
    reseed(value);
}

double StdRandom::draw()
{
    // 53 random bits, always below 1.
    return std::generate_canonical<double, 53>(m_engine) * (1.0 - 1e-16);
}

double SequenceRandom::draw()
{
    if (m_values.empty())
        return 0.0;
    double v = m_values[m_next % m_values.size()];
    ++m_next;
    return v;
}

void QtEventPump::letPendingEventsRun() { QCoreApplication::processEvents(QEventLoop::AllEvents); }

} // namespace soramine::platform
