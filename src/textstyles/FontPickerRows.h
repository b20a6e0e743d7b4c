#pragma once

#include <QString>
#include <QStringList>

class QListWidget;

namespace textstyles {

class FontCatalogue;

// The rows of the two font columns the text editors show: each family row names its family in the
// family's first face (`toolbars::FontPickerCellView`), each face row names its face in that face,
// against the right edge (`toolbars::FontPickerRightView`). The rows keep their names as item text
// (read by the columns' owners and by assistive tools), which only their row views draw.
void fillFamilyRows(QListWidget &column, const QStringList &families, const FontCatalogue &catalogue);
void fillFaceRows(QListWidget &column, const QString &family, const FontCatalogue &catalogue);

}  // namespace textstyles
