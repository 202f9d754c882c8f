// The engine's services, declared once: the context holds them (engine/context.h) and a
// component reaches each through its accessor (engine/component.h).
#pragma once

namespace engine {

class World;
class Time;
class Log;
class Random;
class PersistentStore;
class Audio;
class Application;
struct Settings;
class Physics;
class Navigation;
class Animation;
class AudioDevice;
class Input;
class UI;
class Web;
class Ads;

}  // namespace engine
