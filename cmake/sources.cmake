# The sources of the game, listed by folder. The build checks that every
# .cpp under src/ is listed here (see CMakeLists.txt), so a new file is
# added to its folder's list.

set(CL_SOURCES
  # src/ads/
  src/ads/analytics_sample.cpp
  src/ads/banner_placements.cpp
  src/ads/in_game_ads.cpp
  src/ads/interstitial_placements.cpp
  src/ads/registering_banners.cpp
  src/ads/remote_config_hook.cpp
  # src/app/
  src/app/autopilot.cpp
  src/app/content_check.cpp
  src/app/input_script.cpp
  src/app/level_library.cpp
  src/app/level_stand_in.cpp
  src/app/menu_autopilot.cpp
  src/app/options.cpp
  src/app/outside_services.cpp
  src/app/runner.cpp
  src/app/trace.cpp
  # src/cameras/
  src/cameras/camera_animation.cpp
  src/cameras/camera_controller_script.cpp
  src/cameras/camera_pinch_zoom.cpp
  src/cameras/full_screen_map_show.cpp
  src/cameras/orbit_camera.cpp
  src/cameras/plain_follow_camera.cpp
  src/cameras/smooth_follow.cpp
  # src/common/
  src/common/assets_directory.cpp
  src/common/click_sound.cpp
  src/common/crash_effects.cpp
  src/common/field_table.cpp
  src/common/hud_format.cpp
  src/common/level_catalogue.cpp
  src/common/motion.cpp
  src/common/section_reader.cpp
  src/common/strings.cpp
  # src/content/
  src/content/actor_kinds.cpp
  src/content/build_kit.cpp
  src/content/camera_rig.cpp
  src/content/controller_wiring.cpp
  src/content/hud_canvas.cpp
  src/content/level_builder.cpp
  src/content/level_checker.cpp
  src/content/level_format_writer.cpp
  src/content/level_sections.cpp
  src/content/menu_builder.cpp
  src/content/menu_file.cpp
  src/content/menu_format_writer.cpp
  src/content/menu_thumbnail.cpp
  src/content/race_wiring.cpp
  src/content/road_car.cpp
  src/content/route.cpp
  src/content/route_map.cpp
  src/content/single_track_wiring.cpp
  src/content/track_builder.cpp
  src/content/traffic_wiring.cpp
  src/content/train_rig.cpp
  # src/content/actors/
  src/content/actors/ai_train_rig.cpp
  src/content/actors/cameras.cpp
  src/content/actors/crossing.cpp
  src/content/actors/crossing_cars.cpp
  src/content/actors/deer.cpp
  src/content/actors/figure_parts.cpp
  src/content/actors/fog.cpp
  src/content/actors/helicopter.cpp
  src/content/actors/luggage_buggy.cpp
  src/content/actors/nav_vehicle.cpp
  src/content/actors/oncoming_train.cpp
  src/content/actors/pushed_jeep.cpp
  src/content/actors/race_marker.cpp
  src/content/actors/rival_train.cpp
  src/content/actors/road_loop.cpp
  src/content/actors/rolling_wagon.cpp
  src/content/actors/scenery.cpp
  src/content/actors/stabled_train.cpp
  src/content/actors/start_lamps.cpp
  src/content/actors/trees.cpp
  src/content/actors/tutorial.cpp
  src/content/actors/walker.cpp
  src/content/actors/water.cpp
  src/content/actors/zone.cpp
  # src/level/
  src/level/game_master.cpp
  src/level/tutorial_hint.cpp
  src/level/tutorial_script.cpp
  # src/menu/
  src/menu/achivement_msg.cpp
  src/menu/agreement_gate.cpp
  src/menu/background_music.cpp
  src/menu/language_label.cpp
  src/menu/level_loading.cpp
  src/menu/level_unlock.cpp
  src/menu/menu_handlers.cpp
  src/menu/menu_script.cpp
  src/menu/menu_settings.cpp
  src/menu/outside_links.cpp
  src/menu/thumbnail_carousel.cpp
  src/menu/train_move_menu.cpp
  src/menu/type_writter.cpp
  src/menu/user_consent_manager.cpp
  # src/passengers/
  src/passengers/alighting_walker.cpp
  src/passengers/boarding_walker.cpp
  src/passengers/buggy_follow.cpp
  src/passengers/car_buggy_tex_change.cpp
  src/passengers/figure_animations.cpp
  src/passengers/jeep_push.cpp
  src/passengers/passanger_buggy1_move.cpp
  src/passengers/route_anchor.cpp
  src/passengers/wagon_anim.cpp
  src/passengers/waypoint_markers.cpp
  # src/platform/
  src/platform/advertising.cpp
  src/platform/advertising_config.cpp
  src/platform/advertising_house.cpp
  src/platform/advertising_wrapper.cpp
  src/platform/analytics.cpp
  src/platform/animation.cpp
  src/platform/audio.cpp
  src/platform/audio_cues.cpp
  src/platform/data_file.cpp
  src/platform/device.cpp
  src/platform/error_text.cpp
  src/platform/engine.cpp
  src/platform/handle.cpp
  src/platform/input.cpp
  src/platform/json_keys.cpp
  src/platform/log.cpp
  src/platform/math.cpp
  src/platform/navigation.cpp
  src/platform/navigation_bake.cpp
  src/platform/object.cpp
  src/platform/pool.cpp
  src/platform/preferences.cpp
  src/platform/remote_config.cpp
  src/platform/scene.cpp
  src/platform/scenes.cpp
  src/platform/track.cpp
  src/platform/track_components.cpp
  src/platform/wav.cpp
  src/platform/widgets.cpp
  # src/platform/physics/
  src/platform/physics/bodies.cpp
  src/platform/physics/colliders.cpp
  src/platform/physics/events.cpp
  src/platform/physics/rays.cpp
  src/platform/physics/vehicles.cpp
  src/platform/physics/world.cpp
  # src/traffic/
  src/traffic/ai_wheel_script.cpp
  src/traffic/anti_roll_bar.cpp
  src/traffic/car_driver.cpp
  src/traffic/crossing_gate.cpp
  src/traffic/deer_run.cpp
  src/traffic/follow_nav.cpp
  src/traffic/path_o.cpp
  src/traffic/scenery_movers.cpp
  src/traffic/traffic_car_collision.cpp
  src/traffic/waypoints.cpp
  # src/train/
  src/train/ai_race_train.cpp
  src/train/ai_train_collision.cpp
  src/train/race_rank_show.cpp
  src/train/race_train_col.cpp
  src/train/speed_limit_ui_false.cpp
  src/train/train_after_collision.cpp
  src/train/train_after_collision2.cpp
  src/train/train_ai_controllerzz.cpp
  src/train/train_collision_script.cpp
  src/train/train_collision_script2.cpp
  src/train/track_change_switch.cpp
  src/train/train_move.cpp
)

# The desktop front end (SDL2, OpenGL, Dear ImGui).
set(CL_DESKTOP_SOURCES
  src/app/desktop/canvas.cpp
  src/app/desktop/controls.cpp
  src/app/desktop/desktop.cpp
  src/app/desktop/figures.cpp
  src/app/desktop/fingers.cpp
  src/app/desktop/gamepads.cpp
  src/app/desktop/gl_scene.cpp
  src/app/desktop/house_ads_view.cpp
  src/app/desktop/menu_draw.cpp
  src/app/desktop/png.cpp
  src/app/desktop/route_overlay.cpp
  src/app/desktop/sound.cpp
  src/app/desktop/sound_output.cpp
  src/app/desktop/store_toast.cpp
  src/app/desktop/ui_draw.cpp
  src/app/desktop/view.cpp
)

set(CL_MAIN_SOURCE src/app/main.cpp)
