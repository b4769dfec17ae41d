#pragma once

#include <QHash>
#include <QObject>
#include <QPointer>
#include <QString>
#include <QTimer>
#include <optional>

class ClassroomService;
class SignallingStudent;
struct SignallingFrameData;
struct SignallingReceived;

// A scripted student's slide decks: it follows every deck of its room as a
// student's client does (the page and step of each from the room's deck
// controls and window openings) and, when asked to present, opens a deck
// for the class and steps through it on its own, one step at a time, the
// room answering each step for everybody. For local runs and tests.
//
// Main thread.
class DeckStudent : public QObject
{
    Q_OBJECT
public:
    struct Position
    {
        int page = 0;
        int step = 0;
        bool operator==(const Position &) const = default;
    };

    explicit DeckStudent(SignallingStudent &student, QObject *parent = nullptr);

    // Where the student's client shows a deck; none before it heard of it.
    std::optional<Position> position(const QString &cid) const;
    bool isOpen(const QString &cid) const { return m_open.value(cid); }

    // The student's own commands, as its client sends them.
    void openDeck(const QString &cid, const QString &uri, const QString &title);
    void step(const QString &cid, const QString &uri, int pageStepType);
    // Opens the deck and takes one step forward every everyMs until the
    // deck's end.
    void present(const QString &cid, const QString &uri, const QString &title, int everyMs);
    // Takes up a deck the class already shows, from where it stands, without
    // opening it again.
    void resume(const QString &cid, const QString &uri, Position at, int everyMs);
    bool isPresenting() const { return m_presenting.isActive(); }

private:
    void frameReceived(const SignallingFrameData &frame);
    void stepThrough(const QString &cid, const QString &uri, int everyMs);

    QPointer<SignallingStudent> m_student;
    QHash<QString, Position> m_positions;
    QHash<QString, bool> m_open;
    QTimer m_presenting;
};

// For local runs: in every classroom the teacher enters, the first seated
// student presents the lesson's slide deck startAfterMs later, a step every
// everyMs.
class DeckPresenter : public QObject
{
    Q_OBJECT
public:
    DeckPresenter(ClassroomService &service, int startAfterMs, int everyMs);

    // The lesson's deck as the stand-in keeps it.
    static QString deckCid(const QString &classId);
    static QString deckUri(const ClassroomService &service, const QString &classId);

private:
    void frameReceived(const SignallingReceived &frame);

    ClassroomService &m_service;
    int m_startAfterMs;
    int m_everyMs;
    QHash<QString, QPointer<DeckStudent>> m_presenting;
};
