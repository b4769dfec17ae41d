#pragma once

#include <QJsonObject>
#include <QList>
#include <QMetaType>
#include <QString>
#include <memory>
#include <optional>

struct Node;

// One student of the signed-in teacher (or a colleague standing in for one).
// Records are shared: every list, card and notification holds the same
// object, so a flag set on it is seen by all of them.
//
// Main thread.
class StudentModel
{
public:
    StudentModel() = default;
    // Texts take numbers and booleans as their text, anything else as "";
    // "status" takes what is not a number (missing, null) as 0.
    explicit StudentModel(const QJsonObject &json);
    // A record made by hand (a colleague, a chat peer): no JSON behind it.
    StudentModel(std::optional<QString> id, QString name = QString(),
        std::optional<QString> headImageUrl = std::nullopt, bool carryCreateTempClass = false)
        : name(std::move(name))
        , headImageUrl(std::move(headImageUrl))
        , id(std::move(id))
        , carryCreateTempClass(carryCreateTempClass)
    {
    }

    QJsonObject json;
    QString name;
    std::optional<QString> gender;
    std::optional<QString> grade;
    std::optional<QString> headImageUrl;
    std::optional<QString> id;
    std::optional<QString> mobile;
    std::optional<QString> orgName;
    std::optional<QString> entryDate;
    std::optional<qint64> status;
    bool hasRightBtn = false;
    bool rightChecked = false;
    bool btnNotEnabled = false;
    std::optional<QString> studentId;
    std::optional<QString> teacherId;
    bool carryCreateTempClass = false;
    std::optional<QString> statusStrs;
    std::shared_ptr<Node> node;

    // A new record read again from `json`: flags, node and fields set by hand
    // are not carried over.
    std::shared_ptr<StudentModel> copy() const;
};
using StudentModelPtr = std::shared_ptr<StudentModel>;
Q_DECLARE_METATYPE(StudentModelPtr)

// The study states.
namespace StudyState {
constexpr qint64 withdrawn = 0;
constexpr qint64 finished = 1;
constexpr qint64 studying = 2;
// "退费", "结课", "在读", or "" for none or another value.
QString cardText(const std::optional<qint64> &status);
} // namespace StudyState

// The student filter by study state.
enum class TopStudentType { allStudents = 101, reading = 102, finished = 103, withDraw = 104 };
std::optional<TopStudentType> topStudentTypeFromRaw(qint64 raw);

struct TopStudentTypeEntry
{
    TopStudentType type;
    QString title; // the drop-down entry
    QString id;
};
// The four drop-down entries, in order.
QList<TopStudentTypeEntry> topStudentTypeEntries();
// Whether a student of this status is listed under the filter.
bool listedUnder(TopStudentType type, const std::optional<qint64> &status);
