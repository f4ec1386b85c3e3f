import Pazuno.Design

// The settings pages' name for the kit's focus follower (screens of other modules that
// import Pazuno.Settings for it keep working).
KitFocusFollower {}
