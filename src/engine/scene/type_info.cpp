/*
 * Builds and looks up the run-time descriptions of object classes. `Register` files a `TypeInfo`
 * under its plain name for `Find`, and `Create` makes an instance that knows its type. `GetFields`
 * and `TypeTest::Accepts` work out their answers on first demand and cache them in the type.
 */
#include "engine/scene/type_info.h"

#include <cxxabi.h>

#include "engine/base/log.h"
#include "engine/base/text.h"
#include "engine/scene/fields.h"
#include "engine/scene/internal/life_cycle.h"
#include "engine/scene/internal/object_table.h"

namespace velkor {
namespace {

constexpr signed char NOT_ASKED = -1;

std::map<std::string_view, const TypeInfo*>& Registry() {
  static std::map<std::string_view, const TypeInfo*> types;
  return types;
}

}  // namespace

std::string detail::PlainTypeName(const std::type_info& type) {
  const std::unique_ptr<char, decltype(&std::free)> name(abi::__cxa_demangle(type.name(), nullptr, nullptr, nullptr),
                                                         &std::free);
  return ReplaceAll(ReplaceAll(name.get(), "velkor::", ""), "(anonymous namespace)::", "");
}

bool detail::TypeTest::Accepts(const Object& object) const {
  const TypeInfo* type = LifeCycle::KnownType(object);
  if (!type) return cast(object);

  // The answer is taken to depend on the concrete type alone, so one cast per pair of test and
  // type is enough. A test gets its number at first use: the fourth gets 3, and a type with two
  // answers then grows to four, the new ones `NOT_ASKED`.
  static int testCount = 0;
  if (index < 0) index = testCount++;
  std::vector<signed char>& answers = type->testAnswers;
  if (index >= std::ssize(answers)) answers.resize(testCount, NOT_ASKED);
  if (answers[index] == NOT_ASKED) answers[index] = cast(object);
  return answers[index] != 0;
}

TypeInfo::TypeInfo(const std::type_info& type, Object* (*construct)(), void (*describe)(Object&, Fields&),
                   int executionOrder, const AssetFormat& format)
    : name(detail::PlainTypeName(type)),
      executionOrder(executionOrder),
      format(format),
      _construct(construct),
      _describe(describe) {}

std::unique_ptr<Object> TypeInfo::Create() const {
  std::unique_ptr<Object> object(_construct());
  object->_type = this;
  return object;
}

const Fields& TypeInfo::GetFields() const {
  // Describing needs an instance, so a temporary one is made and destroyed.
  if (!_fields) _fields = new Fields(Fields::Of(*Create(), _describe));
  return *_fields;
}

void TypeInfo::Register(const TypeInfo& type) {
  // The key views `type.name`, so a registered type must stay in place. The first class to claim a
  // name keeps it.
  const auto [entry, added] = Registry().emplace(type.name, &type);
  if (!added && entry->second != &type) Log::Error("[Types] two classes are named {}", type.name);
}

const TypeInfo* TypeInfo::Find(std::string_view name) {
  const auto found = Registry().find(name);
  return found == Registry().end() ? nullptr : found->second;
}

}  // namespace velkor
