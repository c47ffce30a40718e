// The exceptions by which a user's answer ends a request for input: cancelled (Esc), another
// kind of input than asked (a text typed at a point prompt), a keyword, an empty answer.
#pragma once

#include <QString>

#include <exception>

namespace dk {

class DkEdException : public std::exception {
 public:
  const char* what() const noexcept override { return "user input"; }
};
class DkEdCancel : public DkEdException {};
class DkEdEmptyInput : public DkEdException {};
// Text typed where something else was asked; the text as typed.
class DkEdOtherInput : public DkEdException {
 public:
  explicit DkEdOtherInput(QString text) : text_(std::move(text)) {}
  const QString& text() const { return text_; }

 private:
  QString text_;
};
// One of the offered keywords: its index in the keyword list and its text.
class DkEdKeyword : public DkEdException {
 public:
  DkEdKeyword(int index, QString keyword) : index_(index), keyword_(std::move(keyword)) {}
  int index() const { return index_; }
  const QString& keyword() const { return keyword_; }

 private:
  int index_;
  QString keyword_;
};

}  // namespace dk
