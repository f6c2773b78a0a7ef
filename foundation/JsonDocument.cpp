#include "foundation/JsonDocument.h"

#include <unordered_set>
#include <utility>
#include <vector>

namespace {

std::string Join(const std::string& path, std::string_view key) {
  return path.empty() ? std::string(key) : path + "." + std::string(key);
}

// Builds the document from parser events. Each open container is built in its own frame and moved
// into its parent when it closes; object members are gathered first and placed into storage
// reserved to size, because the ordered object's storage copies (recursively) when it grows.
class DomBuilder : public nlohmann::json_sax<JsonDoc> {
 public:
  JsonDoc root;
  std::string error;

  bool null() override { return Put(JsonDoc(nullptr)); }
  bool boolean(bool v) override { return Put(JsonDoc(v)); }
  bool number_integer(number_integer_t v) override { return Put(JsonDoc(v)); }
  bool number_unsigned(number_unsigned_t v) override { return Put(JsonDoc(v)); }
  bool number_float(number_float_t v, const string_t&) override { return Put(JsonDoc(v)); }
  bool string(string_t& v) override { return Put(JsonDoc(std::move(v))); }
  bool binary(binary_t&) override {
    error = "binary values are not JSON";
    return false;
  }
  bool start_object(std::size_t) override { return Open(true); }
  bool key(string_t& k) override {
    Frame& top = stack_.back();
    if (!top.keys.insert(k).second) {
      error = Join(CurrentPath(), k) + ": duplicate field; expected each field once";
      return false;
    }
    top.key = k;
    return true;
  }
  bool end_object() override { return Close(); }
  bool start_array(std::size_t) override { return Open(false); }
  bool end_array() override { return Close(); }
  bool parse_error(std::size_t, const std::string&, const nlohmann::detail::exception& ex) override {
    // Drop the library's "[json.exception.parse_error.101] " tag; keep "parse error at line …".
    std::string what = ex.what();
    const auto tagEnd = what.find("] ");
    error = "not valid JSON: " + (tagEnd == std::string::npos ? what : what.substr(tagEnd + 2));
    return false;
  }

 private:
  struct Frame {
    bool object = false;
    std::vector<JsonDoc> items;                            // arrays
    std::vector<std::pair<std::string, JsonDoc>> members;  // objects, in file order
    std::unordered_set<std::string> keys;
    std::string key;  // the key awaiting its value
  };

  bool Put(JsonDoc v) {
    if (stack_.empty()) {
      root = std::move(v);
      return true;
    }
    Frame& top = stack_.back();
    if (top.object) {
      top.members.emplace_back(std::move(top.key), std::move(v));
    } else {
      top.items.push_back(std::move(v));
    }
    return true;
  }
  bool Open(bool object) {
    if (stack_.size() >= kMaxJsonDepth) {
      const std::string path = CurrentPath();
      error = (path.empty() ? std::string() : path + ": ") + "nested deeper than " + std::to_string(kMaxJsonDepth) +
              " levels; expected at most " + std::to_string(kMaxJsonDepth);
      return false;
    }
    stack_.emplace_back();
    stack_.back().object = object;
    return true;
  }
  bool Close() {
    Frame top = std::move(stack_.back());
    stack_.pop_back();
    JsonDoc value;
    if (top.object) {
      value = JsonDoc::object();
      // The members are unique (checked above), so they go straight into the storage.
      auto& storage = static_cast<std::vector<std::pair<const std::string, JsonDoc>>&>(
          value.get_ref<JsonDoc::object_t&>());
      storage.reserve(top.members.size());
      for (auto& [k, v] : top.members) storage.emplace_back(std::move(k), std::move(v));
    } else {
      value = JsonDoc::array();
      value.get_ref<JsonDoc::array_t&>() = std::move(top.items);
    }
    return Put(std::move(value));
  }
  // Where the next value goes: "terrainGrid[2][3].VehicleType".
  std::string CurrentPath() const {
    std::string path;
    for (size_t i = 0; i + 1 < stack_.size(); ++i) {
      const Frame& f = stack_[i];
      path = f.object ? Join(path, f.key) : path + "[" + std::to_string(f.items.size()) + "]";
    }
    return path;
  }

  std::vector<Frame> stack_;
};

}  // namespace

bool ParseStrictJson(std::string_view text, JsonDoc& out, std::string& error) {
  DomBuilder builder;
  if (!JsonDoc::sax_parse(text.begin(), text.end(), &builder)) {
    error = builder.error.empty() ? "not valid JSON" : builder.error;
    return false;
  }
  out = std::move(builder.root);
  return true;
}
