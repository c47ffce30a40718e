// QnStampaElencoDocumenti as the connector calls it, through dlopen of the library: a chain
// whose articles have no document gives the warning and 0, as does an empty chain.
#include "common/trees/text_list.h"
#include "qn_box_log.h"
#include "toolbench.h"
#include "toolbench_helpers.h"

#include "qn_test_env.h"

#include <gtest/gtest.h>

namespace {

TEST(DocListExport, NoDocumentGivesTheWarningAndZero) {
  tbtest::UseFreshCommonFolder(QStringLiteral("doclist-export"));
  tbtest::Toolbench tb;
  ASSERT_TRUE(tb.handle) << dlerror();
  auto print = TB_BIND(tb, QnStampaElencoDocumenti);
  ASSERT_TRUE(print);
  TAttr* chain = nullptr;
  qn::TextListAdd(chain, QStringLiteral("CODICE2"), QString(), QStringLiteral("-KM1;+Q1;=F1;SCONOSCIUTO"));
  const QString schema = qntest::freshDir(QStringLiteral("doclist-schema")) + QStringLiteral("/Quadro.sch");
  qntest::BoxLog boxes;
  EXPECT_EQ(print(0, chain, reinterpret_cast<const char16_t*>(schema.utf16()), 0), 0);
  EXPECT_EQ(print(0, nullptr, nullptr, -1), 0);
  qn::TextListFree(chain);
  ASSERT_EQ(boxes.boxes.size(), 2) << boxes.boxes.join(u'\n').toStdString();
  EXPECT_TRUE(boxes.boxes[0].contains(QStringLiteral("Non è stato individuato alcun documento allegato."))) << boxes.boxes[0].toStdString();
}

}  // namespace
