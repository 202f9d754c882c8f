// Registration of what a level designer places to be seen: mesh renderers, materials,
// lights, rooms and portals (engine/render.h). Only data: drawing them is the window renderer's job, and a
// headless run keeps them as fields. Depends on the engine's reflection registry only.
#include "engine/render.h"

#include "engine/reflect.h"

VORMEL_REGISTER_AS(engine::MeshRenderer, MeshRenderer) {
    type.field("mesh", &engine::MeshRenderer::mesh);
    type.field("model", &engine::MeshRenderer::model);
    type.field("size", &engine::MeshRenderer::size);
    type.field("center", &engine::MeshRenderer::center);
    type.field("castShadows", &engine::MeshRenderer::castShadows);
    type.field("isStatic", &engine::MeshRenderer::isStatic);
}

VORMEL_REGISTER_AS(engine::Material, Material) {
    type.field("color", &engine::Material::color);
    type.field("texture", &engine::Material::texture);
    type.field("emission", &engine::Material::emission);
    type.field("tiling", &engine::Material::tiling);
}

VORMEL_REGISTER_AS(engine::Light, Light) {
    // The scene key "type" names the component, so the light's own type goes by "lightType".
    type.field("lightType", &engine::Light::type);
    type.field("color", &engine::Light::color);
    type.field("range", &engine::Light::range);
    type.field("intensity", &engine::Light::intensity);
    type.field("spotAngle", &engine::Light::spotAngle);
    type.field("flashlight", &engine::Light::flashlight);
}

VORMEL_REGISTER_AS(engine::Room, Room) {
    type.field("size", &engine::Room::size);
    type.field("center", &engine::Room::center);
}

VORMEL_REGISTER_AS(engine::Portal, Portal) {
    type.field("size", &engine::Portal::size);
    type.field("door", &engine::Portal::door);
}
