// The equipment texts of the load ends that the line ends and the descriptive table share:
// a surge arrester's data from the installation-data library's catalogue, a photovoltaic
// field's strings and panels, a storage unit's powers.
#pragma once

#include "engine/singleline/single_line_item.h"

#include <QString>

namespace engine {

// Mode 0: the texts of a surge arrester symbol (makerCode, text and count unused); mode 1: the
// rows of the descriptive table. The item may be absent.
void WriteSurgeArresterData(const dk::DkObjectId& block, const QString& code, const TSingleLineItem* item, int mode,
                            const QString& makerCode, const QString& text, int count);
void WritePhotovoltaicData(const dk::DkObjectId& block, const TSingleLineItem& item);
void WriteStorageData(const dk::DkObjectId& block, const TSingleLineItem& item);

}  // namespace engine
