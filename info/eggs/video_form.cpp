#include "info/eggs/video_form.h"

#include "common/files/file_routines.h"
#include "common/forms/owner_window.h"
#include "common/messages/app_message_box.h"
#include "info/eggs/egg_resources.h"

#include <QFile>
#include <QMediaPlayer>
#include <QPushButton>
#include <QUrl>
#include <QVBoxLayout>
#include <QVideoWidget>

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <unistd.h>

namespace qn::info {
namespace {

// Writes `data` to a new file named after `stem` in `folder`, created exclusively (so that
// nothing planted there can take the write) and readable by the user alone; its path, or
// empty with `error` said.
QString WriteFreshFile(const QString& folder, const QString& stem, const QByteArray& data, QString& error) {
  if (folder.isEmpty()) {
    error = QStringLiteral("cartella temporanea non disponibile");
    return QString();
  }
  QByteArray path = QFile::encodeName(folder + QLatin1Char('/') + stem + QStringLiteral("-XXXXXX.mp4"));
  const int fd = ::mkstemps(path.data(), 4);
  if (fd < 0) {
    error = QString::fromLocal8Bit(std::strerror(errno));
    return QString();
  }
  qsizetype written = 0;
  while (written < data.size()) {
    const ssize_t n = ::write(fd, data.constData() + written, size_t(data.size() - written));
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) break;
    written += n;
  }
  const bool closed = ::close(fd) == 0;
  if (written != data.size() || !closed) {
    error = QString::fromLocal8Bit(std::strerror(errno ? errno : EIO));
    ::unlink(path.constData());
    return QString();
  }
  return QFile::decodeName(path);
}

}  // namespace

TFormEdgeVideo::TFormEdgeVideo(QWidget* parent, TEggClock clock) : QDialog(parent), FClock(std::move(clock)) {
  SetupEggWindow(*this, QString(), TEggFrame::Borderless, Qt::black);
  ClipFolder = AppTempDir();
  auto* layout = new QVBoxLayout(this);
  Image = new TEggImage(this, true);
  Image->SetPicture(LoadJpegResource(QStringLiteral("JPG"), QStringLiteral("26_00")));
  Image->OnClick = [this] { ImageClick(); };
  layout->addWidget(Image);
  ButtonClose = new QPushButton(QStringLiteral("Bye"), this);
  ButtonClose->move(8, 8);
  ButtonClose->hide();
  connect(ButtonClose, &QPushButton::clicked, this, [this] { ButtonCloseClick(); });
}

TFormEdgeVideo::~TFormEdgeVideo() {
  FreePlayer();
  RemoveClip();
}

void TFormEdgeVideo::ImageClick() {
  Image->hide();
  StartVideo();
}

void TFormEdgeVideo::StartVideo() {
  FVideo = new QVideoWidget(this);
  layout()->addWidget(FVideo);
  FPlayer = new QMediaPlayer(this);
  FPlayer->setVideoOutput(FVideo);
  FVideo->show();
  ButtonClose->show();
  ButtonClose->raise();
  // A second opening writes its own fresh copy; the one of this form goes first.
  RemoveClip();
  QByteArray clip;
  QString error;
  if (!LoadResourceToStream(QStringLiteral("RCDATA"), QStringLiteral("EGG2026"), clip))
    error = QStringLiteral("risorsa non trovata");
  else
    FFileVideo = WriteFreshFile(ClipFolder, QStringLiteral("egg2026"), clip, error);
  if (FFileVideo.isEmpty()) {
    AppMessageBox(QStringLiteral("Impossibile scrivere il filmato: %1").arg(error), win::MB_ICONERROR, HandleOfWidget(this));
    return;
  }
  FPlayer->setSource(QUrl::fromLocalFile(FFileVideo));
  FPlayer->play();
}

void TFormEdgeVideo::FreePlayer() {
  if (FPlayer) FPlayer->stop();
  delete FPlayer;
  FPlayer = nullptr;
  delete FVideo;
  FVideo = nullptr;
}

void TFormEdgeVideo::RemoveClip() {
  if (FFileVideo.isEmpty()) return;
  QFile::remove(FFileVideo);
  FFileVideo.clear();
}

void TFormEdgeVideo::ButtonCloseClick() {
  hide();
  FreePlayer();
  // The player lets go of the file in its own time.
  FClock.Wait(500);
  RemoveClip();
  accept();
}

}  // namespace qn::info
