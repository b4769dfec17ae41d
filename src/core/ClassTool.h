#pragma once

#include <QMetaType>
#include <optional>

// The tools the whiteboard's Option+1...4 shortcuts choose; the classroom
// reads the choice when "LeftToolShotCut" arrives. The raw values have gaps
// (2 and 3 are unused).
enum class ClassToolShorCutType {
    firstSelect = 0,
    light = 1,
    textEdit = 4,
    curve = 5,
    line = 6,
    ellipse = 7,
    rect = 8,
};

// None for 2, 3, negatives and anything above 8.
std::optional<ClassToolShorCutType> classToolShorCutTypeFromRaw(int raw);

// The tool chosen by the last keyboard shortcut. "LeftToolShotCut" carries
// &ClassTool::shared() as its object.
//
// Main thread.
class ClassTool
{
public:
    static ClassTool &shared();

    ClassToolShorCutType toolType = ClassToolShorCutType::firstSelect;

private:
    ClassTool() = default;
    ClassTool(const ClassTool &) = delete;
    ClassTool &operator=(const ClassTool &) = delete;
};

Q_DECLARE_METATYPE(ClassTool *)
