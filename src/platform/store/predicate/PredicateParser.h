#pragma once

#include "platform/store/predicate/PredicateError.h"
#include "platform/store/predicate/PredicateNode.h"

#include <QVariantList>

#include <memory>

namespace store {

using PredicateNodePointer = std::shared_ptr<const PredicateNode>;

// Parses a format with its arguments into a tree (grammar in Predicate.h). Internal; use Predicate::parse.
PredicateResult<PredicateNodePointer> parsePredicateFormat(const QString &format,
                                                           const QVariantList &arguments);

}  // namespace store
