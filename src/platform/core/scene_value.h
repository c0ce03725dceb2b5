#pragma once
// A parsed scene-file value that remembers where it stood in its file, so a
// scene that does not load can say exactly why.

#include <string>
#include <string_view>
#include <vector>

namespace platform {

struct SceneMember;

struct SceneValue {
  enum class Kind { Null, Bool, Number, String, Array, Object };

  Kind kind = Kind::Null;
  bool boolean = false;
  double number = 0.0;
  bool integral = false;  // written without fraction or exponent
  std::string text;
  std::vector<SceneValue> items;                             // Array
  // Object, in file order. A member holds a SceneValue, so it is declared
  // after this struct: a std::pair would need SceneValue complete here.
  std::vector<SceneMember> members;
  int line = 0;
  int column = 0;

  bool IsNull() const { return kind == Kind::Null; }
  bool IsBool() const { return kind == Kind::Bool; }
  bool IsNumber() const { return kind == Kind::Number; }
  bool IsString() const { return kind == Kind::String; }
  bool IsArray() const { return kind == Kind::Array; }
  bool IsObject() const { return kind == Kind::Object; }
  const SceneValue* Find(std::string_view key) const;
  static const char* KindName(Kind kind);
};

struct SceneMember {
  std::string key;
  SceneValue value;
};

inline const SceneValue* SceneValue::Find(std::string_view key) const {
  for (const auto& [k, v] : members) {
    if (k == key) return &v;
  }
  return nullptr;
}

// A fault in a value of a scene or asset file; the loader adds the file, the
// object path and the field before reporting it.
struct SceneValueError {
  int line = 0;
  int column = 0;
  std::string message;
};

}  // namespace platform
