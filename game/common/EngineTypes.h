#pragma once

// Engine component types that game headers refer to through engine::Ref; their headers
// are included where they are used.
namespace engine {
class Animator;
class AudioMixer;
class AudioSource;
class Button;
class Collider;
class Image;
class NavMeshAgent;
class Outline;
class PlayableDirector;
class RectTransform;
class RichText;
class RichText3D;
class Text;
class TimelineAsset;
class VirtualCamera;
}  // namespace engine
