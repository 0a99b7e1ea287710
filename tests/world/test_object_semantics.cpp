// The packed attribute record: set, get and remove of every attribute with the exact bytes,
// flags, the free pattern and the 15-byte limit.
#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "tests/support/fatal_end.h"
#include "world/object_semantics.h"

namespace {

// A record with attributes 1 (one byte, 0x11) and 16 (two bytes, 0x2233); the unused value
// bytes hold a marker that no operation may touch beyond the used length.
TObjectSemantics Base() {
  TObjectSemantics s;
  std::memset(s.values, 0xEE, sizeof s.values);
  s.mask = 0;
  SetAttribute(s, kAttrSlot, 0x11);
  SetAttribute(s, kAttrValue, 0x2233);
  return s;
}

std::vector<uint8_t> Used(const TObjectSemantics& s) {
  return std::vector<uint8_t>(s.values, s.values + ObjectSemanticsBytes(s.mask));
}

std::vector<uint8_t> Bytes(const TObjectSemantics& s) {
  uint8_t bytes[kSemanticsBytes];
  EncodeSemantics(s, bytes);
  return std::vector<uint8_t>(bytes, bytes + kSemanticsBytes);
}

struct SetCase {
  int attribute;
  int value;
  std::vector<uint8_t> used;  // the value bytes afterwards
};

TEST(ObjectSemantics, SetGetRemoveGiveTheseBytes) {
  ASSERT_EQ(Used(Base()), (std::vector<uint8_t>{0x11, 0x22, 0x33}));
  const SetCase cases[] = {
      {kAttrPoison, 300, {1, 44, 0x11, 0x22, 0x33}},  // two bytes below all, high byte first
      {kAttrKey, 0xABCD, {0x11, 0xAB, 0xCD, 0x22, 0x33}},
      {kAttrLight, 0x7F, {0x11, 0x7F, 0x22, 0x33}},  // one byte between
      {kAttrFunction, 9, {0x11, 0x22, 0x33, 9}},     // one byte above all
      {kAttrModify, -2 & 0xFFFF, {0x11, 0x22, 0x33, 0xFF, 0xFE}},
      {kAttrRoof, 0, {0x11, 0x22, 0x33}},     // a flag takes no byte
      {kAttrSlot, 0x55, {0x55, 0x22, 0x33}},  // present: replaced in place
      {kAttrValue, 0x0102, {0x11, 0x01, 0x02}},
  };
  for (const SetCase& c : cases) {
    TObjectSemantics s = Base();
    const uint32_t before = s.mask;
    SetAttribute(s, c.attribute, c.value);
    EXPECT_EQ(Used(s), c.used) << "attribute " << c.attribute;
    EXPECT_EQ(s.mask, before | 1u << c.attribute);
    EXPECT_EQ(GetAttribute(s, c.attribute), ObjectAttributeSize(c.attribute) ? c.value : 0);
    EXPECT_EQ(GetAttribute(s, kAttrSlot), c.attribute == kAttrSlot ? 0x55 : 0x11)
        << "still readable";
    EXPECT_EQ(s.values[15], 0xEE) << "nothing written past the used bytes";
  }
}

TEST(ObjectSemantics, EveryAttributeSetsReadsAndRemovesBackToTheSameRecord) {
  for (int attribute = 0; attribute < 32; ++attribute) {
    if (attribute == kAttrSlot || attribute == kAttrValue) continue;
    TObjectSemantics s = Base();
    const std::vector<uint8_t> before = Bytes(s);
    const int size = ObjectAttributeSize(attribute);
    SetAttribute(s, attribute, 0x4142);
    EXPECT_EQ(ObjectSemanticsBytes(s.mask), 3 + size) << attribute;
    EXPECT_EQ(GetAttribute(s, attribute), size == 2 ? 0x4142 : size == 1 ? 0x42 : 0) << attribute;
    EXPECT_EQ(GetAttribute(s, kAttrValue), 0x2233) << attribute;
    RemoveAttribute(s, attribute);
    // The bytes behind the used ones are "undefined and kept": only the used area is compared
    // past the removal, the rest must hold what the moves left there.
    EXPECT_EQ(s.mask, Base().mask) << attribute;
    EXPECT_EQ(Used(s), Used(Base())) << attribute;
    if (size == 0) {
      EXPECT_EQ(Bytes(s), before) << attribute;
    }
  }
}

TEST(ObjectSemantics, FlagsReadZeroAndAbsentRemovalsChangeNothing) {
  TObjectSemantics s = Base();
  for (int flag : {7, 9, 13, 15, 18, 21, 22, 24, 25, 27, 28, 29}) {
    EXPECT_EQ(ObjectAttributeSize(flag), 0) << flag;
    SetAttribute(s, flag, 0x7777);
    EXPECT_EQ(GetAttribute(s, flag), 0) << flag;
  }
  EXPECT_EQ(Used(s), Used(Base()));
  const std::vector<uint8_t> before = Bytes(s);
  RemoveAttribute(s, kAttrPoison);
  RemoveAttribute(s, kAttrInventory);
  EXPECT_EQ(Bytes(s), before);
  RemoveAttribute(s, 32);
  SetAttribute(s, -1, 5);
  EXPECT_EQ(Bytes(s), before) << "numbers outside 0..31 are no attributes";
}

TEST(ObjectSemantics, StoredRecordAndTheFreePattern) {
  TObjectSemantics s = Base();
  const std::vector<uint8_t> bytes = Bytes(s);
  EXPECT_EQ(std::vector<uint8_t>(bytes.begin(), bytes.begin() + 7),
            (std::vector<uint8_t>{0x02, 0x00, 0x01, 0x00, 0x11, 0x22, 0x33}));
  TObjectSemantics read;
  ASSERT_TRUE(DecodeSemantics(bytes.data(), &read));
  EXPECT_EQ(Bytes(read), bytes);

  TObjectSemantics free;
  MakeFreeSemantics(free);
  EXPECT_EQ(Bytes(free), std::vector<uint8_t>(20, 0xFF));
  EXPECT_TRUE(IsFreeSemantics(free));
  ASSERT_TRUE(DecodeSemantics(Bytes(free).data(), &read))
      << "the free pattern is a record of the file";
  EXPECT_TRUE(IsFreeSemantics(read));
  free.values[15] = 0xFE;
  EXPECT_FALSE(IsFreeSemantics(free));
}

TEST(ObjectSemantics, FifteenBytesAtMost) {
  // Bits 0, 4, 5, 6, 8, 10, 12, 14: 16 bytes. Seven of them and bit 1: 15 bytes.
  const uint32_t sixteen =
      1u << 0 | 1u << 4 | 1u << 5 | 1u << 6 | 1u << 8 | 1u << 10 | 1u << 12 | 1u << 14;
  const uint32_t fifteen = (sixteen & ~(1u << 14)) | 1u << 1;
  EXPECT_EQ(ObjectSemanticsBytes(sixteen), 16);
  EXPECT_EQ(ObjectSemanticsSize(fifteen), 15);
  uint8_t bytes[kSemanticsBytes] = {};
  TObjectSemantics read;
  bytes[0] = static_cast<uint8_t>(sixteen);
  bytes[1] = static_cast<uint8_t>(sixteen >> 8);
  EXPECT_FALSE(DecodeSemantics(bytes, &read)) << "a record whose values would not fit";
  bytes[0] = static_cast<uint8_t>(fifteen);
  bytes[1] = static_cast<uint8_t>(fifteen >> 8);
  EXPECT_TRUE(DecodeSemantics(bytes, &read));

  testsupport::CatchEnd end;
  EXPECT_EQ(testsupport::FatalText([] { ObjectSemanticsSize(0xFFFFFFFFu); }),
            "Ill defined object semantics");
  EXPECT_EQ(testsupport::FatalText([&] { GetObjectAttribute(read.values, sixteen, kAttrChest); }),
            "Ill defined object semantics");

  // Fourteen bytes (seven two-byte values) take one more byte, not two.
  TObjectSemantics s;
  std::memset(s.values, 0xEE, sizeof s.values);
  s.mask = 0;
  for (int attribute : {0, 4, 5, 6, 8, 10, 12}) SetAttribute(s, attribute, 0x0101 * attribute);
  ASSERT_EQ(ObjectSemanticsBytes(s.mask), 14);
  const std::vector<uint8_t> full = Bytes(s);
  EXPECT_EQ(testsupport::FatalText([&] { SetAttribute(s, kAttrUseOn, 1); }),
            "Ill defined object semantics");
  EXPECT_EQ(Bytes(s), full) << "refused before anything moved";
  SetAttribute(s, kAttrSlot, 7);
  EXPECT_EQ(ObjectSemanticsBytes(s.mask), 15);
  EXPECT_EQ(s.values[15], 0xEE);
  EXPECT_EQ(GetAttribute(s, kAttrTransform), 0x0C0C);
  EXPECT_EQ(testsupport::FatalText([&] { SetAttribute(s, kAttrFood, 1); }),
            "Ill defined object semantics");
  SetAttribute(s, kAttrSlot, 8);  // replacing a present value keeps the size
  EXPECT_EQ(GetAttribute(s, kAttrSlot), 8);
  SetAttribute(s, kAttrLocked, 0);  // a flag needs no room
  EXPECT_EQ(ObjectSemanticsBytes(s.mask), 15);
}

}  // namespace
