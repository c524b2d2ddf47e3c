// frmAbout: layout, texts, and the system information viewer.
#include "frm_about.h"

#include <QLabel>
#include <QPushButton>
#include <array>

#include "about_picture.h"
#include "app_version.h"
#include "caption_fit.h"
#include "design_font.h"
#include "etched_line.h"

namespace qel {

namespace {

// Builds the fixed-size About box and, on request, starts the system information viewer.
// StartSysInfo asks GetKeyValue for up to two registry values: the first holds the viewer's full
// path, the second only its folder. GetKeyValue opens the key through OpenedKey, which closes it
// again on every way out, and converts the value to text. When no viewer starts, whether through a
// missing value, a failed start or an exception, the user gets one notice.
constexpr const char* kViewerKey = "SOFTWARE\\Microsoft\\Shared Tools\\MSINFO";
constexpr const char* kViewerLocationKey = "SOFTWARE\\Microsoft\\Shared Tools Location";
constexpr const char* kViewerProgram = "\\MSINFO32.EXE";

QLabel* AddLabel(QWidget* parent, const char* name, const QString& text, QRect geometry) {
  auto* label = new QLabel(text, parent);
  label->setObjectName(QString::fromLatin1(name));
  label->setAlignment(Qt::AlignLeft | Qt::AlignTop);
  label->setGeometry(geometry);
  return label;
}

// Closes an opened key however GetKeyValue leaves.
class OpenedKey {
 public:
  explicit OpenedKey(ISystemRegistry& registry) : registry_(registry) {}
  ~OpenedKey() {
    // A failed Open leaves open_ false, so a key that was never opened is not closed.
    if (open_) registry_.CloseKey(key_);
  }
  OpenedKey(const OpenedKey&) = delete;
  OpenedKey& operator=(const OpenedKey&) = delete;
  bool Open(std::uint32_t root, const std::string& name, std::uint32_t access) {
    open_ = registry_.OpenKey(root, name, access, key_);
    return open_;
  }
  RegistryKey Key() const { return key_; }

 private:
  ISystemRegistry& registry_;
  RegistryKey key_ = 0;
  bool open_ = false;
};

}  // namespace

frmAbout::frmAbout(const WindowServices& services, QWidget* parent)
    : QDialog(parent), services_(services) {
  setObjectName(QStringLiteral("frmAbout"));
  // Fixed dialog border, nothing to minimise or maximise.
  setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint |
                 Qt::WindowCloseButtonHint | Qt::MSWindowsFixedSizeDialogHint);
  UseDesignFont(*this);
  setFixedSize(382, 237);
  setWindowTitle(QStringLiteral("About ") + QString::fromLatin1(kAppTitle));

  // The zero size is a placeholder: adjustSize below grows the label to its picture, keeping the
  // corner at 16, 16.
  auto* picIcon = AddLabel(this, "picIcon", {}, {16, 16, 0, 0});
  picIcon->setPixmap(AboutPicture());
  picIcon->adjustSize();

  cmdOK_ = new QPushButton(QStringLiteral("OK"), this);
  cmdOK_->setObjectName(QStringLiteral("cmdOK"));
  cmdOK_->setGeometry(283, 175, 84, 23);
  cmdOK_->setDefault(true);
  connect(cmdOK_, &QPushButton::clicked, this, &QDialog::accept);

  auto* cmdSysInfo = new QPushButton(QStringLiteral("&System Info..."), this);
  cmdSysInfo->setObjectName(QStringLiteral("cmdSysInfo"));
  cmdSysInfo->setGeometry(284, 205, 83, 23);
  // Push buttons in a QDialog are auto-default, so this one would take over Enter when focused.
  // Turning that off leaves OK the default.
  cmdSysInfo->setAutoDefault(false);
  FitCaption(*cmdSysInfo);
  connect(cmdSysInfo, &QPushButton::clicked, this, &frmAbout::StartSysInfo);

  auto* line = new EtchedLine(this);
  line->setObjectName(QStringLiteral("Line1"));
  line->setGeometry(6, 163, 372, 3);

  // Fixes the text colour of the description and title to black, whatever the platform's palette
  // says.
  QPalette black = palette();
  black.setColor(QPalette::WindowText, Qt::black);
  QLabel* description = AddLabel(
      this, "lblDescription",
      QStringLiteral("Flatfile database cleaning program for MRX3 QEL only."), {180, 75, 183, 78});
  description->setWordWrap(true);
  description->setPalette(black);

  QLabel* title = AddLabel(this, "lblTitle", QString::fromLatin1(kAppTitle), {179, 16, 150, 32});
  QFont titleFont = title->font();
  titleFont.setPointSize(12);
  titleFont.setBold(true);
  title->setFont(titleFont);
  title->setPalette(black);
  FitCaption(*title);

  AddLabel(
      this, "lblVersion",
      QStringLiteral("Version %1.%2.%3").arg(kVersionMajor).arg(kVersionMinor).arg(kVersionPatch),
      {178, 52, 151, 15});
}

// Goes through the button's clicked signal to accept, so the dialog's result is Accepted even when
// it is dismissed with Escape.
void frmAbout::reject() { cmdOK_->click(); }

void frmAbout::StartSysInfo() {
  try {
    std::string path;
    // The second location is tried only when this value cannot be read. If it is read but the
    // start fails, control goes straight to the notice.
    if (GetKeyValue(kLocalMachineRoot, kViewerKey, "PATH", path)) {
      // The first entry names the viewer itself: started as it is, unchecked.
      if (services_.launcher->Start(path)) return;
    } else if (GetKeyValue(kLocalMachineRoot, kViewerLocationKey, "MSINFO", path)) {
      // The constant brings its own backslash, so a folder "C:\Tools" gives
      // "C:\Tools\MSINFO32.EXE".
      const std::string viewer = path + kViewerProgram;
      if (services_.launcher->FileExists(viewer) && services_.launcher->Start(viewer)) return;
    }
  } catch (const std::exception&) {
    // Any failure on the way ends at the notice.
  }
  services_.messageBoxes->Show(this,
                               QStringLiteral("System Information Is Unavailable At This Time"),
                               QString::fromLatin1(kAppTitle), MessageIcon::None);
}

bool frmAbout::GetKeyValue(std::uint32_t KeyRoot, const std::string& KeyName,
                           const std::string& SubKeyRef, std::string& KeyVal) {
  OpenedKey key(*services_.registry);
  std::array<char, 1024> buffer{};
  std::uint32_t type = 0;
  std::uint32_t n = 0;
  // The order matters: the key is queried only once it is open, and n is checked against the
  // buffer before text is built from n bytes of it.
  if (!key.Open(KeyRoot, KeyName, kAllKeyAccess) ||
      !services_.registry->QueryValue(key.Key(), SubKeyRef, type, buffer, n) || n > buffer.size()) {
    KeyVal.clear();
    return false;
  }
  std::string text(buffer.data(), n);
  // Drops a single terminating null if the stored value includes one, since it would otherwise end
  // up inside the path.
  if (!text.empty() && text.back() == '\0') text.pop_back();
  if (type == kTextValue) {
    KeyVal = text;
  } else if (type == kNumberValue) {
    std::uint32_t bits = 0;
    // Reads up to four bytes as little-endian, starting from the highest. Bytes 2A 01 00 00 give
    // 0x12A, so "298"; four FF bytes give "-1" because the result is taken as signed. Fewer than
    // four bytes leave the upper bits zero, and none gives "0".
    for (std::size_t i = std::min<std::size_t>(4, n); i-- > 0;)
      bits = bits << 8 | static_cast<unsigned char>(buffer[i]);
    KeyVal = std::to_string(static_cast<std::int32_t>(bits));
  }
  return true;
}

}  // namespace qel
