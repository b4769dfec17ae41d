#pragma once

#include <QFile>
#include <QString>

// A WAV file of 16-bit little-endian PCM written as it comes: the header is
// written first with empty sizes and completed by finish().
//
// One thread at a time.
class RtcWavWriter
{
public:
    RtcWavWriter(int sampleRate, int channels);
    ~RtcWavWriter();

    // Replaces any file at path. False with the reason when it cannot.
    bool open(const QString &path, QString *error = nullptr);
    bool isOpen() const { return m_file.isOpen(); }
    // False once a write failed; the rest is dropped.
    bool write(const char *data, qint64 size);
    // Completes the header and closes. False when anything failed or no
    // sample was written.
    bool finish(QString *error = nullptr);
    // Closes without completing (the file is left unfinished).
    void abandon();

    qint64 dataBytes() const { return m_dataBytes; }

    // The 44-byte header for a data chunk of dataBytes.
    static QByteArray header(int sampleRate, int channels, quint32 dataBytes);

private:
    QFile m_file;
    int m_sampleRate;
    int m_channels;
    qint64 m_dataBytes = 0;
    bool m_failed = false;
    QString m_error;
};
