#include "link/TreeRecording.h"

#include "common/Text1251.h"

namespace {

bool Shown(const TVAROBJ* element)
{
    return element && element->Node && element->Node->Expanded;
}

void AddField(QString& line, const TVAROBJ& element, bool header)
{
    const TreeNode* node = element.Node;
    const TreeNode* value = node->Child(0);
    line += header ? node->Caption() : (value ? value->Caption() : QString());
    line += QLatin1Char('\t');
}

} // namespace

QString TreeRecordLine(const TESystem& system, bool header)
{
    QString line;
    for (const TEObject* o : system.Objects) {
        if (!Shown(o)) continue;
        // Numbers 0 to the list's count take in top-level variables (from 0) and sub-variables
        // (from 1) alike.
        for (int number = 0; number <= o->Children.Count() && number < 256; ++number) {
            const TVar* v = system.FindVariable(o, static_cast<uint8_t>(number));
            if (!Shown(v)) continue;
            if (!v->IsComposite()) {
                AddField(line, *v, header);
                continue;
            }
            for (int n = 0; n <= v->Children.Count() && n < 256; ++n) {
                const TVar* child = system.FindVariable(v, static_cast<uint8_t>(n));
                if (Shown(child)) AddField(line, *child, header);
            }
        }
    }
    return line;
}

bool TreeRecorder::Start(const QString& path)
{
    if (Recording()) return true;
    file_.setFileName(path);
    if (!file_.open(QIODevice::WriteOnly | QIODevice::Truncate)) {
        error_ = file_.errorString();
        return false;
    }
    error_.clear();
    written_ = 0;
    return true;
}

void TreeRecorder::Stop()
{
    if (file_.isOpen()) file_.close();
}

bool TreeRecorder::Write(const TESystem& system)
{
    if (!Recording()) return false;
    const QByteArray bytes = Text1251::EncodeLines({TreeRecordLine(system, written_ == 0)});
    if (file_.write(bytes) != bytes.size() || !file_.flush()) {
        error_ = file_.errorString();
        file_.close();
        return false;
    }
    ++written_;
    return true;
}
