#pragma once

#include <QtGlobal>
#include <atomic>

// The average power of one channel over consecutive windows of a fixed
// number of frames (10 ms), as a recorder's meter reads it: the RMS of the
// window in dB of full scale, -160 for silence.
//
// Fed by one thread; averagePower() from any thread.
class RtcLevelMeter
{
public:
    static constexpr float kSilence = -160.0f;

    RtcLevelMeter(int sampleRate, int windowMs = 10);

    // Interleaved 16-bit samples; channel 0 is measured.
    void addInterleaved(const qint16 *samples, qsizetype frames, int channels);
    // The latest complete window's power; kSilence before the first.
    float averagePower() const { return m_power.load(); }
    void reset();

    // 20·log10(rms), rms of samples in -1…1; never below kSilence.
    static float powerFromRms(double rms);

private:
    qsizetype m_window;
    qsizetype m_count = 0;
    double m_sum = 0;
    std::atomic<float> m_power {kSilence};
};
