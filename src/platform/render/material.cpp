/*
 * Builds a material from its name, shader kind and a newly requested resource id.
 */
#include "platform/render/material.h"

#include "platform/render/render_resource.h"

namespace eng {

Material::Material(std::string name, ShaderKind shader)
    : name_(std::move(name)), id_(nextRenderResourceId()), shader_(shader) {}

}  // namespace eng
