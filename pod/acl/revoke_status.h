#pragma once

namespace nightdial {

/// The result of a revocation.
enum class SolidFunctionCallStatus { success, fail };

}  // namespace nightdial
