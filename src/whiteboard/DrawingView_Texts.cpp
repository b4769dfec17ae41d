// Texts on a canvas: the teacher's finished ones and the ones other
// participants are typing.
#include "whiteboard/DrawingView.h"

#include "app/shell/Global.h"
#include "core/NotificationCenter.h"
#include "core/NotificationNames.h"
#include "whiteboard/DrawTextfield.h"
#include "whiteboard/model/CanvasRules.h"
#include "whiteboard/model/LocalNotesDB.h"

using namespace ProtoMsg;

namespace {
QString q(const std::string &s)
{
    return QString::fromStdString(s);
}

// Null when no field is open or the widget is of another class. The field is shared by the whole
// program, so callers compare its lid before treating a text as the one being typed.
DrawTextfield *openField()
{
    return qobject_cast<DrawTextfield *>(Global::shared().textField);
}
} // namespace

std::shared_ptr<TextLayer> DrawingView::addCommittedText(const QString &content, const QString &lid,
    quint32 color, double weight, QPointF origin, double z)
{
    auto text = std::make_shared<TextLayer>(content, lid, color, weight, cid);
    // Place and z are set before registerItem, so the text is registered where it belongs and not
    // at its default position.
    text->origin = origin;
    text->zPosition = z;
    textLayerArr.append(lid, text);
    registerItem(text, false);
    raiseDrawedMaxY(text->bounds().bottom() * scale());
    return text;
}

void DrawingView::applyTextAdded(const CanvasTextAdded &msg)
{
    auto note = std::make_shared<CanvasText>();
    note->set_x(msg.x());
    note->set_y(msg.y());
    note->set_weight(msg.weight());
    note->set_cid(msg.cid());
    note->set_lid(msg.lid());
    note->set_z(msg.z());
    note->set_color(msg.color());
    // Stored before the check for our own text, which returns early; otherwise the teacher's own
    // texts would never reach the notes here.
    LocalNotesDB::shared().addTextNote(note, baseCid, cid);
    const QString lid = q(msg.lid());
    if (DrawTextfield *field = openField(); field && field->lid == lid) {
        field->layerZ = double(msg.z()); // our own text, as the server numbered it
        return;
    }
    // Starts empty, with place, colour and weight; the words arrive through applyTextEditing,
    // which finds the text by this lid.
    auto text = std::make_shared<TextLayer>(QString(), lid, msg.color(), msg.weight(), cid);
    text->setText(QString(), true);
    text->origin = QPointF(msg.x(), msg.y());
    text->zPosition = double(msg.z());
    textLayerArr.append(lid, text);
    registerItem(text, false);
}

void DrawingView::applyTextEditing(const CanvasTextChanged &msg)
{
    const QString lid = q(msg.lid());
    if (DrawTextfield *field = openField(); field && field->lid == lid)
        return; // the teacher is typing it here
    auto text = textLayerArr.first(lid);
    // A change for an id not on this canvas is dropped, so the text must have been added first.
    if (!text)
        return;
    // New words can change the text's size, so the area it covered is taken before setText.
    const QRectF before = reach(text.get());
    text->setText(q(msg.content()), true);
    changed(text.get(), before);
}

void DrawingView::sweepEmptyTexts(const QString &finishing)
{
    // Texts left empty once finished go; the one being finished and those
    // still being typed stay.
    auto sweep = [&](const std::shared_ptr<TextLayer> &t) {
        return t->content.isEmpty() && !t->isEditing && t->textId != finishing;
    };
    // Collected first, because removing from textLayerArr while looping over it would upset the
    // loop.
    std::vector<std::shared_ptr<TextLayer>> gone;
    for (const auto &t : textLayerArr) {
        if (sweep(t))
            gone.push_back(t);
    }
    for (const auto &t : gone) {
        textLayerArr.remove(t->textId, t);
        // Leaves the selection as well, or a later move or delete would still handle a text that
        // is gone.
        areaTextLayerArr.removeAll(t);
        unregisterItem(t.get());
        LocalNotesDB::shared().removeNote(t->textId, baseCid, cid, NoteKind::text);
    }
    if (gone.empty())
        return;
    // The same test finds the swept texts in the undo list, as nothing it reads has changed since.
    drawTextLayersArr.removeIf([&](const std::shared_ptr<CanvasItem> &item) {
        return item->kind() == CanvasItem::Kind::text
            && sweep(std::static_pointer_cast<TextLayer>(item));
    });
    // Undo indexes the list by this count, so it must follow the new size: 6 entries with one
    // swept give 5.
    tempAllLayerCount = drawTextLayersArr.size();
}
