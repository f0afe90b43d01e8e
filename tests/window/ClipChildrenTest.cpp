/*
 * Checks the property side of the ClipChildren control: each setter reports its property by name,
 * and a property bag carries only values that differ from the defaults. ReadProperties fills in a
 * default for an absent key, which is what lets WriteProperties leave that key out and still have
 * it come back the same.
 */
#include "host/window/ClipChildren.h"
#include <QFont>
#include <gtest/gtest.h>

namespace {

TEST(ClipChildren, EverySetNotifiesItsPropertyByName)
{
    ClipChildren control;
    QStringList changed;
    control.setPropertyChanged([&changed](const QString& name) { changed.append(name); });
    QFont font;
    font.setPointSize(31);
    control.setForeColor(5);
    control.setEnabled(true);
    control.setFont(font);
    control.setBackStyle(1);
    control.setBorderStyle(1);
    control.setMaskPicture(QImage(2, 2, QImage::Format_RGB32));
    control.setMaskColor(Qt::red);
    control.setPicture(QImage(2, 2, QImage::Format_RGB32));
    control.setBackColor(Qt::blue);
    // The whole list is compared, so a missing, repeated or reordered notification fails, as does
    // a setter that also reports another property.
    EXPECT_EQ(changed,
        QStringList(
            { "ForeColor", "Enabled", "Font", "BackStyle", "BorderStyle", "MaskPicture", "MaskColor", "Picture", "BackColor" }));
}

// Absent keys read as the persisted defaults, and defaults are not written.
TEST(ClipChildren, SavedPropertiesKeepOnlyWhatDiffersFromTheDefaults)
{
    ClipChildren fresh;
    fresh.ReadProperties(PropertyBag {});
    EXPECT_EQ(fresh.ForeColor(), 0u);
    EXPECT_FALSE(fresh.Enabled());
    EXPECT_EQ(fresh.BackStyle(), 0);
    EXPECT_EQ(fresh.BorderStyle(), 0);
    EXPECT_TRUE(fresh.MaskPicture().isNull());
    EXPECT_EQ(fresh.MaskColorValue(), 0x8000000Fu);
    EXPECT_EQ(fresh.BackColorValue(), 0x00FF00FFu);
    PropertyBag written;
    fresh.WriteProperties(written);
    EXPECT_TRUE(written.keys().isEmpty()) << written.keys().join(' ').toStdString();

    ClipChildren changed;
    // Reading an empty bag first puts the control on the persisted defaults, so only the three
    // setters below can cause a key to be written.
    changed.ReadProperties(PropertyBag {});
    changed.setForeColor(0x123456);
    changed.setBorderStyle(1);
    changed.setMaskColor(QColor(254, 1, 254));
    PropertyBag bag;
    changed.WriteProperties(bag);
    QStringList keys = bag.keys();
    // Sorted so that the test does not depend on the order in which the bag returns its keys.
    keys.sort();
    EXPECT_EQ(keys, QStringList({ "BorderStyle", "ForeColor", "MaskColor" }));

    ClipChildren reread;
    reread.ReadProperties(bag);
    EXPECT_EQ(reread.ForeColor(), 0x123456u);
    EXPECT_EQ(reread.BorderStyle(), 1);
    EXPECT_EQ(reread.MaskColor(), QColor(254, 1, 254));
    // BackColor was never written, so this value can only come from the default.
    EXPECT_EQ(reread.BackColorValue(), 0x00FF00FFu);
}

}
