/*
 * Installs cursors named in text as class cursors of the host's windows, and puts the earlier ones
 * back for an empty text. The public setters all end in SetTargetCursor, which works on the
 * CursorTargetState that host.cursors keeps for each target. It saves the class cursor once, loads
 * the new one, drops the previous one with its timer, then installs the new one and starts its
 * animation. From then on the timer's callback steps the frames through that same state.
 */
#include "host/window/Cursors.h"

#include "host/Host.h"
#include "host/fetch/LocalFile.h"
#include "host/script/GlobalFuncs.h"
#include "host/script/ScriptError.h"
#include <QFile>
#include <QPixmap>

namespace {

constexpr qint64 LargestCursorFile = 4 * 1024 * 1024;

CursorClass ClassOf(CursorTarget target) { return static_cast<CursorClass>(target); }

// The window whose class the target changes; the form cursor holds for all
// three forms, the others for the controls of frmMain.
std::vector<Form*> WindowsOf(Host& host, CursorTarget target)
{
    if (target == CursorTarget::Form)
        return { host.frmStartUp.get(), host.frmMain.get(), host.frmLoading.get() };
    return { host.frmMain.get() };
}

void SetClassCursor(Host& host, CursorTarget target, const std::optional<QCursor>& cursor)
{
    for (Form* form : WindowsOf(host, target))
        form->setClassCursor(ClassOf(target), cursor);
}

std::optional<QCursor> ClassCursor(Host& host, CursorTarget target)
{
    // The first window speaks for the whole target: for Form that is frmStartUp, whose saved
    // cursor is later put back on all three forms.
    return WindowsOf(host, target).front()->classCursor(ClassOf(target));
}

QCursor CursorOf(const CursorFrame& frame)
{
    return QCursor(QPixmap::fromImage(frame.picture), frame.hotSpot.x(), frame.hotSpot.y());
}

// A file cursor goes with its timer; shared system cursors have none.
void DestroyCustomCursor(CursorTargetState& state)
{
    state.animation.reset();
    state.custom.reset();
}

std::optional<CustomCursor> LoadSystemCursor(const QString& cursorText)
{
    const std::optional<Qt::CursorShape> shape = SystemCursorShape(IntegerConversion(cursorText));
    // An unknown number is refused here, so ShownCursor can dereference the shape of a stored
    // system cursor without a test.
    if (!shape)
        return std::nullopt;
    // ShownCursor reads this text back with toInt, so it holds the converted number in decimal and
    // not the script's spelling.
    return CustomCursor { QString::number(IntegerConversion(cursorText)), {}, false, 0 };
}

std::optional<CustomCursor> LoadFileCursor(Host& host, const QString& cursorText)
{
    QString path;
    try {
        path = GetLocalFile(host, cursorText);
    } catch (const ScriptError&) {
        // A script error from the path lookup ends here and becomes the same plain failure as an
        // unreadable file.
        return std::nullopt;
    }
    QFile file(path);
    // A file of exactly 4194304 bytes still passes; the bound on the read below holds even if the
    // file grows after this check.
    if (file.size() > LargestCursorFile || !file.open(QIODevice::ReadOnly))
        return std::nullopt;
    std::optional<std::vector<CursorFrame>> frames = ReadCursorFile(file.read(LargestCursorFile));
    if (!frames)
        return std::nullopt;
    return CustomCursor { cursorText, std::move(*frames), true, 0 };
}

QCursor ShownCursor(const CustomCursor& custom)
{
    if (!custom.fromFile)
        return QCursor(*SystemCursorShape(custom.cursorText.toInt()));
    // The index starts at 0, so a frame list that loaded must hold at least one picture.
    return CursorOf(custom.frames[custom.shownFrame]);
}

void StartAnimation(Host& host, CursorTarget target)
{
    CursorTargetState& state = host.cursors[target];
    // A system cursor has no frames and a still file cursor has one, so neither gets a timer.
    if (!state.custom || state.custom->frames.size() < 2)
        return;
    state.animation = std::make_unique<QTimer>();
    // Single shot, because each frame has its own duration: the callback starts the timer again
    // with the time of the frame it has just shown.
    state.animation->setSingleShot(true);
    QTimer* timer = state.animation.get();
    QObject::connect(timer, &QTimer::timeout, [&host, target, timer] {
        CursorTargetState& running = host.cursors[target];
        if (!running.custom)
            return;
        CustomCursor& custom = *running.custom;
        // Wraps to the first frame after the last: with three frames the index runs 0, 1, 2, 0.
        custom.shownFrame = (custom.shownFrame + 1) % custom.frames.size();
        SetClassCursor(host, target, ShownCursor(custom));
        timer->start(custom.frames[custom.shownFrame].durationMs);
    });
    timer->start(state.custom->frames.front().durationMs);
}

bool SetTargetCursor(Host& host, CursorTarget target, const QString& cursorText)
{
    CursorTargetState& state = host.cursors[target];
    if (cursorText.isEmpty()) {
        // With nothing saved the target was never changed, so there is nothing to restore and the
        // call still succeeds.
        if (state.saved) {
            SetClassCursor(host, target, *state.saved);
            DestroyCustomCursor(state);
        }
        return true;
    }
    // Taken before the first install only. Taken again later, it would hold the module's own
    // cursor, and an empty text would restore that.
    if (!state.saved)
        state.saved = ClassCursor(host, target);
    // Loading comes before the old cursor is dropped, so a failure leaves that cursor in place
    // with its animation running.
    std::optional<CustomCursor> loaded = IsNumber(cursorText) ? LoadSystemCursor(cursorText) : LoadFileCursor(host, cursorText);
    if (!loaded)
        return false;
    // The old timer has to go even when the new cursor needs none. StartAnimation returns early
    // for a system cursor, and a timer left running would then divide by its frame count of zero.
    DestroyCustomCursor(state);
    state.custom = std::move(loaded);
    SetClassCursor(host, target, ShownCursor(*state.custom));
    StartAnimation(host, target);
    return true;
}

}

std::optional<Qt::CursorShape> SystemCursorShape(int32_t identifier)
{
    switch (identifier) {
    case 32512:
        return Qt::ArrowCursor;
    case 32513:
        return Qt::IBeamCursor;
    case 32514:
        return Qt::WaitCursor;
    case 32515:
        return Qt::CrossCursor;
    case 32516:
        return Qt::UpArrowCursor;
    case 32642:
        return Qt::SizeFDiagCursor;
    case 32643:
        return Qt::SizeBDiagCursor;
    case 32644:
        return Qt::SizeHorCursor;
    case 32645:
        return Qt::SizeVerCursor;
    case 32646:
        return Qt::SizeAllCursor;
    case 32648:
        return Qt::ForbiddenCursor;
    case 32649:
        return Qt::PointingHandCursor;
    case 32650:
        return Qt::BusyCursor;
    case 32651:
        return Qt::WhatsThisCursor;
    default:
        // Numbers in the gaps, such as 32647, end here too, and the load then fails.
        return std::nullopt;
    }
}

// Each runs all of its parts, whatever the earlier ones gave.
bool SetGlobalCursor(Host& host, const QString& cursorText)
{
    // The results are kept in variables because && between the calls themselves would skip the
    // later targets after a first failure.
    const bool form = SetFormCursor(host, cursorText);
    const bool buttons = SetButtonCursor(host, cursorText);
    const bool inputBoxes = SetInputBoxCursor(host, cursorText);
    return form && buttons && inputBoxes;
}

bool SetButtonCursor(Host& host, const QString& cursorText)
{
    const bool graph = SetGraphButtonCursor(host, cursorText);
    const bool text = SetTextButtonCursor(host, cursorText);
    return graph && text;
}

bool SetFormCursor(Host& host, const QString& cursorText) { return SetTargetCursor(host, CursorTarget::Form, cursorText); }

bool SetTextButtonCursor(Host& host, const QString& cursorText)
{
    return SetTargetCursor(host, CursorTarget::TextButtons, cursorText);
}

bool SetGraphButtonCursor(Host& host, const QString& cursorText)
{
    return SetTargetCursor(host, CursorTarget::GraphButtons, cursorText);
}

bool SetInputBoxCursor(Host& host, const QString& cursorText)
{
    return SetTargetCursor(host, CursorTarget::InputBoxes, cursorText);
}

QString CursorDescription(const Host& host, CursorTarget target)
{
    const CursorTargetState& state = host.cursors[target];
    return state.custom ? state.custom->cursorText : QStringLiteral("default");
}
