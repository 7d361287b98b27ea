// Field tables: every part of a data file (a level file, the menu file, the
// links file) is declared once, as a table of its fields (name, type,
// default, bounds, whether it is required, a one-line description). The one
// table drives the reader, the checks after reading, the error lines, the
// format reference and the JSON Schema, so none of them can drift from the
// others.
#pragma once

#include <functional>
#include <memory>
#include <string>
#include <type_traits>
#include <vector>

#include "platform/audio.h"
#include "platform/math.h"
#include "platform/rendering.h"

namespace cl {

// The bounds every data file keeps to.
inline constexpr double kMaxCoordinate = 100000;  // any coordinate, either sign
inline constexpr int kMaxText = 200;              // bytes of any text

enum class FieldType {
  Integer,  // a whole number within [min, max]
  Number,   // a finite number within [min, max]
  Text,     // 1 to max bytes
  Choice,   // one of `choices`
  Point,    // [x, y, z], each within [min, max]
  Color,    // [r, g, b], each from 0 to 1
  Points,   // a list of points, from min to max items
  Area,     // [xmin, zmin, xmax, zmax], each within [min, max]
  Object,   // an object of `section`
  List,     // a list of objects of `section`, at most max items
  Actors,   // a list of actors, each of a registered kind
  Clip,     // the name of a sound file in assets/sounds, read as the file is
};

// What a text names, checked once the whole file is read.
enum class NameOf { Nothing, Track };

// A value read from the file, of the field's type.
struct FieldValue {
  double number = 0;  // Integer, Number
  std::string text;   // Text
  int choice = 0;     // Choice: index into `choices`
  Vec3 point;         // Point
  Color color;        // Color
  std::vector<Vec3> points;
  float area[4] = {0, 0, 0, 0};
  const AudioClip* clip = nullptr;  // Clip (its name in `text`)
};

struct Section;
struct ItemKinds;

struct Field {
  std::string name;
  FieldType type = FieldType::Number;
  std::string description;
  bool required = false;
  double min = 0, max = 0;  // value bounds; for Text, Points and List the item or byte count
  bool hasDefault = false;  // the reader stores `defaultValue` when the field is absent
  FieldValue defaultValue;
  std::string defaultText;  // how the reference shows the default
  std::vector<std::string> choices;
  const Section* section = nullptr;  // Object, List
  NameOf names = NameOf::Nothing;    // Text: must name one of these
  std::string unique;                // Text: no two values in this group are equal
  std::string expected;              // replaces the generic "expected ..." of errors
  const ItemKinds* kinds = nullptr;  // Actors: the kinds an item may name

  // Stores a value into the target (the struct the section reads into).
  std::function<void(void* target, const FieldValue&)> store;
  // Object: the nested target; List: a new item appended to the target.
  std::function<void*(void* target)> open;

  // Chainable settings.
  Field& need() {
    required = true;
    return *this;
  }
  Field& naming(NameOf what) {
    names = what;
    return *this;
  }
  Field& uniqueIn(std::string group) {
    unique = std::move(group);
    return *this;
  }
  Field& expect(std::string text) {
    expected = std::move(text);
    return *this;
  }
  Field& showDefault(std::string text) {
    defaultText = std::move(text);
    return *this;
  }
};

// A part of the file: an object with a fixed set of fields. `check` runs
// after its fields are read and returns an error ("path: expected ...") or
// an empty string; `rule` says in words what it checks.
struct Section {
  std::string name;
  std::string description;
  std::vector<Field> fields;
  std::string rule;
  std::function<std::string(const void* target, const std::string& path)> check;
};

// The kinds of the items of an Actors list: each item names its kind by a
// "kind" text and is read by that kind's table.
struct ItemKind {
  std::string name;  // the item's "kind"
  std::string description;
  int maxCount = 0;  // at most this many items of the kind in a list
  Section fields;    // without "kind"
  std::shared_ptr<void> (*make)() = nullptr;
};
struct ItemKinds {
  // The kind of the name, or null.
  const ItemKind* (*find)(const std::string& name) = nullptr;
  // The kinds' names joined with ", " (for error lines).
  std::string (*names)() = nullptr;
  // Appends an item read to the list `open` gave.
  void (*add)(void* list, const ItemKind& kind, std::shared_ptr<void> data) = nullptr;
};

// Field makers. `S` is the struct read into, `m` the member.
template <class S, class M>
Field integerField(std::string name, M S::*m, double lo, double hi, std::string description) {
  Field f;
  f.name = std::move(name);
  f.type = FieldType::Integer;
  f.min = lo;
  f.max = hi;
  f.description = std::move(description);
  f.store = [m](void* t, const FieldValue& v) {
    static_cast<S*>(t)->*m = static_cast<M>(v.number);
  };
  return f;
}

template <class S, class M>
Field numberField(std::string name, M S::*m, double lo, double hi, std::string description) {
  Field f = integerField(std::move(name), m, lo, hi, std::move(description));
  f.type = FieldType::Number;
  return f;
}

template <class S>
Field textField(std::string name, std::string S::*m, std::string description) {
  Field f;
  f.name = std::move(name);
  f.type = FieldType::Text;
  f.min = 1;
  f.max = kMaxText;
  f.description = std::move(description);
  f.store = [m](void* t, const FieldValue& v) { static_cast<S*>(t)->*m = v.text; };
  return f;
}

// A choice among texts stored as the matching value of `values`.
template <class S, class M>
Field choiceField(std::string name, M S::*m, std::vector<std::string> choices,
                  std::vector<M> values, std::string description) {
  Field f;
  f.name = std::move(name);
  f.type = FieldType::Choice;
  f.choices = std::move(choices);
  f.description = std::move(description);
  f.store = [m, values](void* t, const FieldValue& v) {
    static_cast<S*>(t)->*m = values[static_cast<size_t>(v.choice)];
  };
  return f;
}

template <class S>
Field pointField(std::string name, Vec3 S::*m, std::string description) {
  Field f;
  f.name = std::move(name);
  f.type = FieldType::Point;
  f.min = -kMaxCoordinate;
  f.max = kMaxCoordinate;
  f.description = std::move(description);
  f.store = [m](void* t, const FieldValue& v) { static_cast<S*>(t)->*m = v.point; };
  return f;
}

// A shape's "size" along x, y and z, from 0 to 10000.
template <class S>
Field sizeField(Vec3 S::*m) {
  Field f = pointField("size", m, "size along x, y and z");
  f.min = 0;
  f.max = 10000;
  return f;
}

// A shape's "rotation": Euler angles in degrees, from -360 to 360.
template <class S>
Field rotationField(Vec3 S::*m) {
  Field f = pointField("rotation", m, "Euler angles in degrees");
  f.min = -360;
  f.max = 360;
  return f;
}

template <class S>
Field colorField(std::string name, Color S::*m, std::string description) {
  Field f;
  f.name = std::move(name);
  f.type = FieldType::Color;
  f.min = 0;
  f.max = 1;
  f.description = std::move(description);
  f.store = [m](void* t, const FieldValue& v) { static_cast<S*>(t)->*m = v.color; };
  return f;
}

template <class S>
Field pointsField(std::string name, std::vector<Vec3> S::*m, int maxItems,
                  std::string description) {
  Field f;
  f.name = std::move(name);
  f.type = FieldType::Points;
  f.min = 0;
  f.max = maxItems;
  f.description = std::move(description);
  f.store = [m](void* t, const FieldValue& v) { static_cast<S*>(t)->*m = v.points; };
  return f;
}

// A sound clip named by its file in assets/sounds (say "train_horn.wav"),
// with the file to read when the field is absent.
template <class S>
Field clipField(std::string name, const AudioClip* S::*m, const char* defaultFile,
                std::string description) {
  Field f;
  f.name = std::move(name);
  f.type = FieldType::Clip;
  f.max = kMaxText;
  f.description = std::move(description);
  f.hasDefault = true;
  f.defaultValue.text = defaultFile;
  f.store = [m](void* t, const FieldValue& v) { static_cast<S*>(t)->*m = v.clip; };
  return f;
}
// The file a clip field names, read (once) from assets/sounds; false with
// what was expected in `error`.
bool readClipField(FieldValue& value, std::string& error);

template <class S, class M>
Field objectField(std::string name, M S::*m, const Section& section, std::string description) {
  Field f;
  f.name = std::move(name);
  f.type = FieldType::Object;
  f.section = &section;
  f.description = std::move(description);
  f.open = [m](void* t) -> void* {
    auto& member = static_cast<S*>(t)->*m;
    if constexpr (requires { member.emplace(); }) {
      member.emplace();
      return &*member;
    } else {
      return &member;
    }
  };
  return f;
}

template <class S, class Item>
Field listField(std::string name, std::vector<Item> S::*m, const Section& section, int maxItems,
                std::string description) {
  Field f;
  f.name = std::move(name);
  f.type = FieldType::List;
  f.section = &section;
  f.max = maxItems;
  f.description = std::move(description);
  f.open = [m](void* t) -> void* { return &(static_cast<S*>(t)->*m).emplace_back(); };
  return f;
}

// Default values, chained after a maker: numberField(...).def(40).
template <class N>
requires std::is_arithmetic_v<N> Field withDefault(Field f, N number) {
  f.hasDefault = true;
  f.defaultValue.number = static_cast<double>(number);
  return f;
}
inline Field withDefault(Field f, const char* text) {
  f.hasDefault = true;
  if (f.type == FieldType::Choice) {
    for (size_t i = 0; i < f.choices.size(); ++i)
      if (f.choices[i] == text) f.defaultValue.choice = static_cast<int>(i);
  } else {
    f.defaultValue.text = text;
  }
  return f;
}
inline Field withDefault(Field f, const Vec3& p) {
  f.hasDefault = true;
  f.defaultValue.point = p;
  return f;
}
inline Field withDefault(Field f, const Color& c) {
  f.hasDefault = true;
  f.defaultValue.color = c;
  return f;
}

// The type of a field in words ("a whole number from 1 to 20").
std::string expectedText(const Field& f);
// The default as the reference shows it, or "" when there is none.
std::string defaultShown(const Field& f);

}  // namespace cl
