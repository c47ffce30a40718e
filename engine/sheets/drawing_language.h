// The language a drawing's texts are written in, from its variable LINGUA.
#pragma once

namespace engine {

// 0 without LINGUA; "IT" 1, "EN" 2, "FR" 3, "DE" 4, "ES" 5, "PT" 7 (exact); any other text
// as the utilities library's QnGetReportLangId answers it, 0 when that is missing.
int GetDrawingLanguage();

}  // namespace engine
