/*
 * Sums the squares of channel 0 until a window is full, then publishes its RMS as dB; a partial
 * window carries over to the next call.
 */
#include "platform/rtc/RtcLevelMeter.h"

#include <algorithm>
#include <cmath>

// 44100 Hz over 10 ms gives 441 frames.
RtcLevelMeter::RtcLevelMeter(int sampleRate, int windowMs)
    : m_window(std::max<qsizetype>(1, qsizetype(sampleRate) * windowMs / 1000))
{
}

float RtcLevelMeter::powerFromRms(double rms)
{
    // The negated test sends NaN to silence as well.
    if (!(rms > 0))
        return kSilence;
    return std::max(kSilence, float(20.0 * std::log10(rms)));
}

void RtcLevelMeter::addInterleaved(const qint16 *samples, qsizetype frames, int channels)
{
    if (!samples || channels < 1)
        return;
    for (qsizetype i = 0; i < frames; ++i) {
        const double v = samples[i * channels] / 32768.0;
        m_sum += v * v;
        if (++m_count == m_window) {
            m_power = powerFromRms(std::sqrt(m_sum / double(m_count)));
            m_sum = 0;
            m_count = 0;
        }
    }
}

void RtcLevelMeter::reset()
{
    m_sum = 0;
    m_count = 0;
    m_power = kSilence;
}
