// cadhost: the CAD host stand-in program (see cad_host.h). Prints "READY <main window>" when
// it listens; with --quit-on-eof it ends when its standard input closes.
#include "hosts/cadhost/cad_host.h"

#include <QApplication>
#include <QCommandLineParser>
#include <QSocketNotifier>

#include <cstdio>

#include <unistd.h>

int main(int argc, char** argv) {
  QApplication app(argc, argv);
  QCommandLineParser parser;
  parser.setApplicationDescription(QStringLiteral("CAD host stand-in: receives the libraries' CAD commands."));
  parser.addHelpOption();
  const QCommandLineOption ansi(QStringLiteral("ansi"), QStringLiteral("Open an ANSI main window."));
  const QCommandLineOption record(QStringLiteral("record"), QStringLiteral("Write the record to <file>."),
                                  QStringLiteral("file"));
  const QCommandLineOption root(QStringLiteral("root"), QStringLiteral("Publish <folder> as installation root."),
                                QStringLiteral("folder"));
  const QCommandLineOption title(QStringLiteral("title"), QStringLiteral("Main window title."), QStringLiteral("text"));
  const QCommandLineOption schedule(QStringLiteral("schedule"), QStringLiteral("Queue <command> (repeatable)."),
                                    QStringLiteral("command"));
  const QCommandLineOption start(QStringLiteral("start"), QStringLiteral("Start the queue after queuing."));
  const QCommandLineOption quitOnEof(QStringLiteral("quit-on-eof"), QStringLiteral("End when standard input closes."));
  parser.addOptions({ansi, record, root, title, schedule, start, quitOnEof});
  parser.process(app);

  cadhost::TCadHostOptions options;
  options.Ansi = parser.isSet(ansi);
  options.RecordFile = parser.value(record);
  options.InstallRoot = parser.value(root);
  if (parser.isSet(title)) options.Title = parser.value(title);
  options.Schedule = parser.values(schedule);
  options.Start = parser.isSet(start);

  cadhost::TCadHost host(options);
  QString error;
  if (!host.Open(error)) {
    std::fprintf(stderr, "cadhost: %s\n", qPrintable(error));
    return 1;
  }
  std::printf("READY %llu\n", static_cast<unsigned long long>(host.MainWindow()));
  std::fflush(stdout);

  QSocketNotifier input(STDIN_FILENO, QSocketNotifier::Read);
  input.setEnabled(parser.isSet(quitOnEof));
  QObject::connect(&input, &QSocketNotifier::activated, &app, [&] {
    char buffer[256];
    if (::read(STDIN_FILENO, buffer, sizeof buffer) <= 0) app.quit();
  });
  return app.exec();
}
